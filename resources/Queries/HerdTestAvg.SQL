SELECT HerdTestAvg.*,
HerdTestAvg.Milk / 100 * HerdTestAvg.FatPercent AS FatKg,
HerdTestAvg.Milk / 100 * HerdTestAvg.ProteinPercent AS ProteinKg,
HerdTestAvg.Milk / 100 * HerdTestAvg.FatPercent + HerdTestAvg.Milk / 100 * HerdTestAvg.ProteinPercent AS SolidsKg,
HerdTestAvg.FatPercent + HerdTestAvg.ProteinPercent AS SolidsPercent
INTO Report
FROM HerdTestAvg
