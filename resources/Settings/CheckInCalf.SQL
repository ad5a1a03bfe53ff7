/ Run before the InCalf file is written: the counts the file shows are never empty.
UPDATE Cow SET Matings = 0 WHERE Matings Is Null
UPDATE Cow SET Heats = 0 WHERE Heats Is Null
