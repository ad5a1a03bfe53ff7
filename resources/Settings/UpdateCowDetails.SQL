/ Cow details from the centre's animal file (work table 102, national IDs reconciled): each detail the file gives replaces the cow's; an empty one leaves hers.
UPDATE Cow INNER JOIN 102 ON Cow.NationalID = [102].NationalID SET Cow.Herdbook = [102].Herdbook WHERE [102].Herdbook Is Not Null
UPDATE Cow INNER JOIN 102 ON Cow.NationalID = [102].NationalID SET Cow.Breed = [102].Breed WHERE [102].Breed Is Not Null
UPDATE Cow INNER JOIN 102 ON Cow.NationalID = [102].NationalID SET Cow.DateOfBirth = [102].DateOfBirth WHERE [102].DateOfBirth Is Not Null
UPDATE Cow INNER JOIN 102 ON Cow.NationalID = [102].NationalID SET Cow.Name = [102].Name WHERE [102].Name Is Not Null
UPDATE Cow INNER JOIN 102 ON Cow.NationalID = [102].NationalID SET Cow.StudName = [102].StudName WHERE [102].StudName Is Not Null
/ A parent is taken only when the farm knows that animal: the pedigree never points at nothing.
UPDATE Cow INNER JOIN 102 ON Cow.NationalID = [102].NationalID SET Cow.SireNationalID = [102].SireNationalID WHERE [102].SireNationalID IN (SELECT NationalID FROM Bull)
UPDATE Cow INNER JOIN 102 ON Cow.NationalID = [102].NationalID SET Cow.DamNationalID = [102].DamNationalID WHERE [102].DamNationalID IN (SELECT NationalID FROM Cow)
UPDATE Cow INNER JOIN 102 ON Cow.NationalID = [102].NationalID SET Cow.NLISID = [102].NLISID WHERE [102].NLISID Is Not Null
UPDATE Cow INNER JOIN 102 ON Cow.NationalID = [102].NationalID SET Cow.NLISRF = [102].NLISRF WHERE [102].NLISRF Is Not Null
