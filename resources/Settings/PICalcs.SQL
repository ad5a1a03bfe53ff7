/ Production indexes of the lactations in this herd test (Lactation.PIMilk, PIFat, PIProtein), run when UseDPCPI is "N".
/
/ The formula:
/ 1. Each test of a lactation after calving gives the day's milk, fat kg (milk x fat % / 100) and protein kg.
/ 2. Each is corrected to a mature cow at the average day of her lactation: multiplied by the stage factor of
/    PICFStage (30-day steps of days in milk, 300 and over as 300) and the age factor of PICFAge (90-day steps of
/    age at calving, from 630 to 3510 days), in the columns of her breed (Jersey for breeds beginning "J", Red for
/    "A" Ayrshire, "R" and "I" Illawarra, Holstein for the rest). A cow without a birth date counts as 3 years old.
/ 3. The lactation's 305-day projection = Intercept + Coefficient x the average corrected day, from the PIIntercept
/    row of its number of tests (10 and more as 10): the fewer the tests, the more the projection leans on a typical
/    herd's 305 days (the intercept), the more tests, the more on the cow's own yield.
/ 4. The index = 100 x the projection / the average projection of the herd's lactations of the same calving year in
/    this test, rounded to a whole number: 100 is the herd's average cow, 110 one that gives 10 % more.
DROP TABLE PITests
SELECT TestDay.NationalID, TestDay.CalvingDate, Cow.HerdCode, IIf(Left(Cow.Breed,1)="J","J",IIf(Left(Cow.Breed,1) In ("A","R","I"),"R","H")) AS BreedGroup, IIf(Cow.DateOfBirth Is Null,1080,IIf(TestDay.CalvingDate-Cow.DateOfBirth<630,630,IIf(TestDay.CalvingDate-Cow.DateOfBirth>3510,3510,Int((TestDay.CalvingDate-Cow.DateOfBirth)/90)*90))) AS AgeStep, IIf(TestDay.TestDate-TestDay.CalvingDate>=300,300,Int((TestDay.TestDate-TestDay.CalvingDate)/30)*30) AS StageStep, TestDay.Milk, TestDay.Milk*Nz(TestDay.FatPercent,0)/100 AS FatKg, TestDay.Milk*Nz(TestDay.ProteinPercent,0)/100 AS ProteinKg INTO PITests FROM (TestDay INNER JOIN Cow ON TestDay.NationalID = Cow.NationalID) INNER JOIN 103 ON (TestDay.NationalID = [103].NationalID) AND (TestDay.CalvingDate = [103].CalvingDate) WHERE (TestDay.TestDate > TestDay.CalvingDate) AND (TestDay.Milk > 0)
DROP TABLE PILact
SELECT PITests.NationalID, PITests.CalvingDate, PITests.HerdCode, Count(*) AS Tests, Avg(PITests.Milk*IIf(PITests.BreedGroup="J",S.JerMilk*A.JerMilk,IIf(PITests.BreedGroup="R",S.RedMilk*A.RedMilk,S.HolMilk*A.HolMilk))) AS DayMilk, Avg(PITests.FatKg*IIf(PITests.BreedGroup="J",S.JerFat*A.JerFat,IIf(PITests.BreedGroup="R",S.RedFat*A.RedFat,S.HolFat*A.HolFat))) AS DayFat, Avg(PITests.ProteinKg*IIf(PITests.BreedGroup="J",S.JerProt*A.JerProt,IIf(PITests.BreedGroup="R",S.RedProt*A.RedProt,S.HolProt*A.HolProt))) AS DayProtein INTO PILact FROM (PITests INNER JOIN PICFStage AS S ON PITests.StageStep = S.DaysInMilk) INNER JOIN PICFAge AS A ON PITests.AgeStep = A.AgeInDays GROUP BY PITests.NationalID, PITests.CalvingDate, PITests.HerdCode
DROP TABLE PIProjection
SELECT PILact.NationalID, PILact.CalvingDate, PILact.HerdCode, Year(PILact.CalvingDate) AS CalvingYear, I.InterceptMilk+I.CoefficientMilk*PILact.DayMilk AS ProjMilk, I.InterceptFat+I.CoefficientFat*PILact.DayFat AS ProjFat, I.InterceptProtein+I.CoefficientProtein*PILact.DayProtein AS ProjProtein INTO PIProjection FROM PILact INNER JOIN PIIntercept AS I ON I.NoOfTestDays = IIf(PILact.Tests>10,10,PILact.Tests)
DROP TABLE PIMean
SELECT PIProjection.HerdCode, PIProjection.CalvingYear, Avg(PIProjection.ProjMilk) AS MeanMilk, Avg(PIProjection.ProjFat) AS MeanFat, Avg(PIProjection.ProjProtein) AS MeanProtein INTO PIMean FROM PIProjection GROUP BY PIProjection.HerdCode, PIProjection.CalvingYear
UPDATE (Lactation INNER JOIN PIProjection ON (Lactation.NationalID = PIProjection.NationalID) AND (Lactation.CalvingDate = PIProjection.CalvingDate)) INNER JOIN PIMean ON (PIProjection.HerdCode = PIMean.HerdCode) AND (PIProjection.CalvingYear = PIMean.CalvingYear) SET Lactation.PIMilk = IIf(PIMean.MeanMilk>0,Round(100*PIProjection.ProjMilk/PIMean.MeanMilk,0),Null), Lactation.PIFat = IIf(PIMean.MeanFat>0,Round(100*PIProjection.ProjFat/PIMean.MeanFat,0),Null), Lactation.PIProtein = IIf(PIMean.MeanProtein>0,Round(100*PIProjection.ProjProtein/PIMean.MeanProtein,0),Null)
DROP TABLE PITests
DROP TABLE PILact
DROP TABLE PIProjection
DROP TABLE PIMean
