SELECT Bull.NationalID, Bull.BullID, Bull.Name,
[2].NationalID AS [2NationalID], [2].BullID AS [2BullID], [2].Name AS [2Name],
[3].NationalID AS [3NationalID], [3].HerdCode AS [3HerdCode], [3].CowID AS [3CowID], [3].Name AS [3Name],
[4].NationalID AS [4NationalID], [4].BullID AS [4BullID], [4].Name AS [4Name],
[5].NationalID AS [5NationalID], [5].HerdCode AS [5HerdCode], [5].CowID AS [5CowID], [5].Name AS [5Name],
IIf(Nz([6a].NationalID,'')<>'',[6a].NationalID,[6b].NationalID) AS [6NationalID],
IIf(Nz([6a].NationalID,'')<>'',[6a].BullID,[6b].BullID) AS [6BullID],
IIf(Nz([6a].NationalID,'')<>'',[6a].Name,[6b].Name) AS [6Name],
[7].NationalID AS [7NationalID], [7].HerdCode AS [7HerdCode], [7].CowID AS [7CowID], [7].Name AS [7Name]
FROM ((((((Bull LEFT JOIN Bull AS [2] ON Bull.SireNationalID = [2].NationalID)
LEFT JOIN Bull AS [4] ON [2].SireNationalID = [4].NationalID)
LEFT JOIN Cow AS [5] ON [2].DamNationalID = [5].NationalID)
LEFT JOIN Cow AS [3] ON Bull.DamNationalID = [3].NationalID)
LEFT JOIN Bull AS [6a] ON [3].SireNationalID = [6a].NationalID)
LEFT JOIN Cow AS [7] ON [3].DamNationalID = [7].NationalID)
LEFT JOIN Bull AS [6b] ON Bull.MGSNationalID = [6b].NationalID
