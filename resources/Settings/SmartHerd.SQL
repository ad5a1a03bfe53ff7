/ SmartHerd conversion. Statement lines run on a copy of the SmartHerd database; "&" lines copy a table of that copy into the farm.
/ Reads SmartHerd's tables Animal, Sire, Service and Lactation; calvings and dry-offs are made from the lactations afterwards.
/Reading SmartHerd Sires
DROP TABLE qwBull
SELECT Sire.SireID AS NationalID, Sire.Code AS BullID, Sire.Name, Sire.Breed INTO qwBull FROM Sire WHERE Sire.SireID Is Not Null
&Importing Bulls,qwBull,Bull
/Reading SmartHerd Herds
DROP TABLE qwHerd
SELECT DISTINCT Animal.Herd AS HerdCode INTO qwHerd FROM Animal WHERE Animal.Herd Is Not Null
&Importing Herds,qwHerd,Herd
/Reading SmartHerd Animals
DROP TABLE qwCow
SELECT Animal.AnimalID AS NationalID, Animal.Herd AS HerdCode, Animal.Number AS CowID, Animal.Name, Animal.BirthDate AS DateOfBirth, Animal.Breed, Sire.SireID AS SireNationalID, Animal.DamID AS DamNationalID, Animal.LeftDate AS TerminationDate, Animal.LeftReason AS TerminationCode INTO qwCow FROM Animal LEFT JOIN Sire ON Animal.SireCode = Sire.Code
&Importing Cows,qwCow,Cow
/Reading SmartHerd Lactations
DROP TABLE qwLactation
SELECT Lactation.AnimalID AS NationalID, Lactation.CalvingDate, Lactation.DryDate AS TerminationDate, Lactation.DryCode AS TerminationCode INTO qwLactation FROM Lactation
&Importing Lactations,qwLactation,Lactation
/Reading SmartHerd Services
DROP TABLE qwMating
SELECT Service.AnimalID AS NationalID, Service.ServiceDate AS EventDate, "MA" AS Event, Sire.SireID AS SireNationalID, Service.SireCode AS SireID, Sire.Name AS Notes INTO qwMating FROM Service LEFT JOIN Sire ON Service.SireCode = Sire.Code
&Importing Matings,qwMating,Event
DROP TABLE qwBull
DROP TABLE qwHerd
DROP TABLE qwCow
DROP TABLE qwLactation
DROP TABLE qwMating
