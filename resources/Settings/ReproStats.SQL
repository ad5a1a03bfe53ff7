/ Reproduction statistics of one season. The program has put into ReproStats one row per cow of
/ the current herd that calved within the chosen range, with that calving date; this script adds
/ the season's services and fills the sire and technician tables. One statement per line; lines
/ beginning with "/" are comments. ReproTemp is a scratch table: each use makes it and drops it.
/
/ The sire and technician tables are filled afresh.
DELETE * FROM ReproBull
DELETE * FROM ReproStaff
/
/ The next calving after the season's one: from calving events, else from the lactations.
SELECT ReproStats.NationalID, Min(Event.EventDate) AS NextDate INTO ReproTemp FROM ReproStats INNER JOIN Event ON ReproStats.NationalID = Event.NationalID WHERE (Left(Event.Event,1)="C") AND (Event.EventDate >= ReproStats.CalvingDate + 1) GROUP BY ReproStats.NationalID
UPDATE ReproStats INNER JOIN ReproTemp ON ReproStats.NationalID = ReproTemp.NationalID SET ReproStats.NextCalving = ReproTemp.NextDate
DROP TABLE ReproTemp
SELECT ReproStats.NationalID, Min(Lactation.CalvingDate) AS NextDate INTO ReproTemp FROM ReproStats INNER JOIN Lactation ON ReproStats.NationalID = Lactation.NationalID WHERE (Lactation.CalvingDate >= ReproStats.CalvingDate + 1) AND (ReproStats.NextCalving Is Null) GROUP BY ReproStats.NationalID
UPDATE ReproStats INNER JOIN ReproTemp ON ReproStats.NationalID = ReproTemp.NationalID SET ReproStats.NextCalving = ReproTemp.NextDate
DROP TABLE ReproTemp
UPDATE ReproStats SET CalvingInterval = Int(NextCalving - CalvingDate) WHERE NextCalving Is Not Null
/
/ The dry-off of the season's lactation, and the days in milk up to it.
SELECT ReproStats.NationalID, Min(Event.EventDate) AS DryOff INTO ReproTemp FROM ReproStats INNER JOIN Event ON ReproStats.NationalID = Event.NationalID WHERE (Left(Event.Event,1)="D") AND (Event.EventDate > ReproStats.CalvingDate) AND ((ReproStats.NextCalving Is Null) OR (Event.EventDate < ReproStats.NextCalving)) GROUP BY ReproStats.NationalID
UPDATE ReproStats INNER JOIN ReproTemp ON ReproStats.NationalID = ReproTemp.NationalID SET ReproStats.DryDate = ReproTemp.DryOff
DROP TABLE ReproTemp
UPDATE ReproStats SET LactationDays = Int(DryDate - CalvingDate) WHERE DryDate Is Not Null
/
/ The services of the season: mating events after the calving and before the next one, each
/ with its number in the season (ServiceNo, ties on one day broken by the order entered), the
/ season's number of services (Services), and whether the cow conceived in the season
/ (Conceived: she calved again, or she is confirmed in calf in the season's lactation). The
/ service that held is the last one of a cow that conceived.
SELECT ReproStats.NationalID, Event.ID, Event.EventDate, Event.SireID, Event.StaffID, (SELECT Count(*) FROM Event AS Earlier WHERE (Earlier.NationalID = Event.NationalID) AND (Left(Earlier.Event,1)="M") AND (Earlier.EventDate > ReproStats.CalvingDate) AND ((Earlier.EventDate < Event.EventDate) OR ((Earlier.EventDate = Event.EventDate) AND (Earlier.ID < Event.ID)))) + 1 AS ServiceNo, (SELECT Count(*) FROM Event AS Season WHERE (Season.NationalID = Event.NationalID) AND (Left(Season.Event,1)="M") AND (Season.EventDate > ReproStats.CalvingDate) AND ((ReproStats.NextCalving Is Null) OR (Season.EventDate < ReproStats.NextCalving))) AS Services, IIf((ReproStats.NextCalving Is Not Null) OR ((Cow.ConfirmPreg <> 0) AND (Cow.CalvingDate = ReproStats.CalvingDate)),1,0) AS Conceived INTO ReproTemp FROM (ReproStats INNER JOIN Event ON ReproStats.NationalID = Event.NationalID) INNER JOIN Cow ON ReproStats.NationalID = Cow.NationalID WHERE (Left(Event.Event,1)="M") AND (Event.EventDate > ReproStats.CalvingDate) AND ((ReproStats.NextCalving Is Null) OR (Event.EventDate < ReproStats.NextCalving))
UPDATE ReproStats INNER JOIN ReproTemp ON ReproStats.NationalID = ReproTemp.NationalID SET ReproStats.Joinings = ReproTemp.Services, ReproStats.Service1 = ReproTemp.EventDate, ReproStats.Sire1 = ReproTemp.SireID, ReproStats.Staff1 = ReproTemp.StaffID, ReproStats.Days1 = Int(ReproTemp.EventDate - ReproStats.CalvingDate) WHERE ReproTemp.ServiceNo = 1
UPDATE ReproStats INNER JOIN ReproTemp ON ReproStats.NationalID = ReproTemp.NationalID SET ReproStats.Service2 = ReproTemp.EventDate, ReproStats.Sire2 = ReproTemp.SireID, ReproStats.Staff2 = ReproTemp.StaffID WHERE ReproTemp.ServiceNo = 2
UPDATE ReproStats INNER JOIN ReproTemp ON ReproStats.NationalID = ReproTemp.NationalID SET ReproStats.Service3 = ReproTemp.EventDate, ReproStats.Sire3 = ReproTemp.SireID, ReproStats.Staff3 = ReproTemp.StaffID WHERE ReproTemp.ServiceNo = 3
UPDATE ReproStats INNER JOIN ReproTemp ON ReproStats.NationalID = ReproTemp.NationalID SET ReproStats.Service4 = ReproTemp.EventDate, ReproStats.Sire4 = ReproTemp.SireID, ReproStats.Staff4 = ReproTemp.StaffID WHERE ReproTemp.ServiceNo = 4
UPDATE ReproStats INNER JOIN ReproTemp ON ReproStats.NationalID = ReproTemp.NationalID SET ReproStats.Service5 = ReproTemp.EventDate, ReproStats.Sire5 = ReproTemp.SireID, ReproStats.Staff5 = ReproTemp.StaffID WHERE ReproTemp.ServiceNo = 5
UPDATE ReproStats INNER JOIN ReproTemp ON ReproStats.NationalID = ReproTemp.NationalID SET ReproStats.Service6 = ReproTemp.EventDate, ReproStats.Sire6 = ReproTemp.SireID, ReproStats.Staff6 = ReproTemp.StaffID WHERE ReproTemp.ServiceNo = 6
UPDATE ReproStats INNER JOIN ReproTemp ON ReproStats.NationalID = ReproTemp.NationalID SET ReproStats.Service7 = ReproTemp.EventDate, ReproStats.Sire7 = ReproTemp.SireID, ReproStats.Staff7 = ReproTemp.StaffID WHERE ReproTemp.ServiceNo = 7
UPDATE ReproStats INNER JOIN ReproTemp ON ReproStats.NationalID = ReproTemp.NationalID SET ReproStats.Service8 = ReproTemp.EventDate, ReproStats.Sire8 = ReproTemp.SireID, ReproStats.Staff8 = ReproTemp.StaffID WHERE ReproTemp.ServiceNo = 8
/ Days from the calving to the first service, then the return interval from each service to the next.
UPDATE ReproStats SET Days2 = Int(Service2 - Service1) WHERE Service2 Is Not Null
UPDATE ReproStats SET Days3 = Int(Service3 - Service2) WHERE Service3 Is Not Null
UPDATE ReproStats SET Days4 = Int(Service4 - Service3) WHERE Service4 Is Not Null
UPDATE ReproStats SET Days5 = Int(Service5 - Service4) WHERE Service5 Is Not Null
UPDATE ReproStats SET Days6 = Int(Service6 - Service5) WHERE Service6 Is Not Null
UPDATE ReproStats SET Days7 = Int(Service7 - Service6) WHERE Service7 Is Not Null
UPDATE ReproStats SET Days8 = Int(Service8 - Service7) WHERE Service8 Is Not Null
/ Services and conceptions of each sire and each technician.
INSERT INTO ReproBull ( SireID, Joinings, Held ) SELECT ReproTemp.SireID, Count(ReproTemp.ID) AS Joinings, Sum(IIf((ReproTemp.ServiceNo = ReproTemp.Services) AND (ReproTemp.Conceived = 1),1,0)) AS Held FROM ReproTemp WHERE ReproTemp.SireID Is Not Null GROUP BY ReproTemp.SireID
INSERT INTO ReproStaff ( StaffID, Joinings, Held ) SELECT ReproTemp.StaffID, Count(ReproTemp.ID) AS Joinings, Sum(IIf((ReproTemp.ServiceNo = ReproTemp.Services) AND (ReproTemp.Conceived = 1),1,0)) AS Held FROM ReproTemp WHERE ReproTemp.StaffID Is Not Null GROUP BY ReproTemp.StaffID
DROP TABLE ReproTemp
