/ Mistro Farm conversion. Statement lines run on a copy of the Mistro database; "&" lines copy a table of that copy into the farm.
/ Reads Mistro's tables Cows, Bulls, Matings, PregTests and Lactations.
/Reading Mistro Bulls
DROP TABLE qwBull
SELECT Bulls.NationalID, Bulls.BullCode AS BullID, Bulls.BullName AS Name, Bulls.Breed, IIf(Bulls.Natural, Bulls.BullCode, Null) AS LocalBullID INTO qwBull FROM Bulls WHERE Bulls.NationalID Is Not Null
&Importing Bulls,qwBull,Bull
/Reading Mistro Herds
DROP TABLE qwHerd
SELECT DISTINCT Cows.HerdNo AS HerdCode INTO qwHerd FROM Cows WHERE Cows.HerdNo Is Not Null
&Importing Herds,qwHerd,Herd
/Reading Mistro Cows
DROP TABLE qwCow
SELECT Cows.NationalID, Cows.HerdNo AS HerdCode, Cows.CowNo AS CowID, Cows.CowName AS Name, Cows.DOB AS DateOfBirth, Cows.Breed, Bulls.NationalID AS SireNationalID, Cows.DamNationalID, Cows.ExitDate AS TerminationDate, Cows.ExitCode AS TerminationCode INTO qwCow FROM Cows LEFT JOIN Bulls ON Cows.SireCode = Bulls.BullCode
&Importing Cows,qwCow,Cow
/Reading Mistro Lactations
DROP TABLE qwLactation
SELECT Lactations.NationalID, Lactations.CalvingDate, Lactations.DryDate AS TerminationDate, Lactations.DryCode AS TerminationCode, Lactations.Milk AS TotalMilk, Lactations.Fat AS TotalFatKg, Lactations.Protein AS TotalProteinKg INTO qwLactation FROM Lactations
&Importing Lactations,qwLactation,Lactation
/ Calvings as events, with the sire of the mating that led to them found afterwards.
DROP TABLE qwCalving
SELECT Lactations.NationalID, Lactations.CalvingDate AS EventDate, "CN" AS Event INTO qwCalving FROM Lactations WHERE Lactations.CalvingDate Is Not Null
&Importing Calvings,qwCalving,Event
/Reading Mistro Matings
DROP TABLE qwMating
SELECT Matings.NationalID, Matings.MatingDate AS EventDate, IIf(Matings.Method = "NAT", "MN", "MA") AS Event, Bulls.NationalID AS SireNationalID, Matings.BullCode AS SireID, Bulls.BullName AS Notes INTO qwMating FROM Matings LEFT JOIN Bulls ON Matings.BullCode = Bulls.BullCode
&Importing Matings,qwMating,Event
/ Pregnancy tests keep Mistro's result after "P" (W12 weeks, M3 months, N, C, P, E) for the post-processing.
DROP TABLE qwPregTest
SELECT PregTests.NationalID, PregTests.TestDate AS EventDate, "P" & PregTests.Result AS Event INTO qwPregTest FROM PregTests WHERE PregTests.Result Is Not Null
&Importing Preg Tests,qwPregTest,Event
DROP TABLE qwBull
DROP TABLE qwHerd
DROP TABLE qwCow
DROP TABLE qwLactation
DROP TABLE qwCalving
DROP TABLE qwMating
DROP TABLE qwPregTest
