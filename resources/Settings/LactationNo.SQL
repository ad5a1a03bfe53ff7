/ Every cow's lactations numbered 1, 2, 3 ... in calving order, and each cow's number of lactations.
UPDATE Lactation SET LactationNo = (SELECT Count(*) FROM Lactation AS L WHERE (L.NationalID = Lactation.NationalID) AND (L.CalvingDate <= Lactation.CalvingDate))
UPDATE Cow SET LactationNo = (SELECT Count(*) FROM Lactation WHERE Lactation.NationalID = Cow.NationalID) WHERE NationalID IN (SELECT NationalID FROM Lactation)
