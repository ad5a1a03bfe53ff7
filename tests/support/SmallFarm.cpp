/*
 * Sets up a small farm in a new database for tests, with a clock that stands still until the test
 * moves it. While the object lives, its own Tdm is the global dm, so program code that goes
 * through dm works on this farm. The add methods turn a spec into a map of column values and write
 * it through insert; the IDs they return link later records to earlier ones. The reading methods
 * return rows as maps keyed by column name, and failOn makes chosen writes fail for as long as its
 * guard lives.
 */
#include "support/SmallFarm.h"

#include "core/DateSerial.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "core/db/Schema.h"

#include <QStringList>

namespace qw::test {

namespace {

// A date as the database holds it: a day serial, or Null.
QVariant dateValue(const QDate &date)
{
    return date.isValid() ? QVariant(toSerial(date)) : QVariant();
}

QVariant textValue(const QString &text)
{
    // A text left empty in a spec is stored as Null, not as an empty string, which SQL comparisons
    // treat differently.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant idValue(int id)
{
    // Zero and negative numbers mean no link, so they become Null rather than an ID that matches
    // no record.
    return id > 0 ? QVariant(id) : QVariant();
}

// Runs the statement to its end, so it can't be read again without a reset. Columns are keyed by
// name: if a join returns two columns of the same name, the later one replaces the earlier, so
// give them aliases.
QList<QVariantMap> readRows(db::Statement &st)
{
    QList<QVariantMap> rows;
    while (st.step()) {
        QVariantMap row;
        for (int c = 0; c < st.columnCount(); ++c)
            row.insert(st.columnName(c), st.value(c));
        rows << row;
    }
    return rows;
}

} // namespace

QDateTime SmallFarm::defaultNow()
{
    // A fixed moment keeps ages and intervals counted from today the same on every run.
    return QDateTime(QDate(2024, 6, 15), QTime(9, 30));
}

SmallFarm::SmallFarm(const QDateTime &now) : clock_(now), data_(std::make_unique<Tdm>())
{
    // The clock is installed before the database is opened, so anything that asks for the time
    // meanwhile gets the farm's time.
    setClock(&clock_);
    // The earlier dm is kept so that the destructor can put it back.
    previousData_ = dm;
    dm = data_.get();
    data_->SetDB(folders_.dataFile(QStringLiteral("Data/Master.db")));
    data_->OpenDatabase(); // a new farm database
}

SmallFarm::~SmallFarm()
{
    data_->CloseDatabase();
    // dm is put back only if it still points at this farm; a test that has since pointed it
    // elsewhere keeps its choice. This comes before data_.reset(), so dm is never left pointing at
    // a deleted Tdm.
    if (dm == data_.get())
        dm = previousData_;
    data_.reset();
    // clock_ is a member and dies with this object, so the global pointer to it must be cleared.
    setClock(nullptr);
}

void SmallFarm::setToday(const QDate &date)
{
    // Only the day changes: moving the default 15 June 2024, 09:30, to 20 June gives 20 June,
    // 09:30.
    clock_.set(QDateTime(date, clock_.now().time()));
}

QString SmallFarm::nextId(const char *prefix)
{
    // Cows and bulls draw on the same counter. With serial_ at 4, a cow gets QW0000005 and a bull
    // added next gets QB0000006. Numbers longer than seven digits are not cut.
    return QString::fromLatin1(prefix)
           + QString::number(++serial_).rightJustified(7, QLatin1Char('0'));
}

void SmallFarm::insert(const QString &table, const QVariantMap &values)
{
    // The map gives its keys in sorted order, and this one list both builds the SQL and drives the
    // binding, so each value meets its own column. Parameters count from 1: for Name and HerdCode,
    // HerdCode is parameter 1 and Name parameter 2.
    const QStringList columns = values.keys();
    db::Statement st = data_->db.prepare(db::schema::insertSql(table, columns));
    for (int i = 0; i < columns.size(); ++i)
        st.bind(i + 1, values.value(columns.at(i)));
    st.run();
}

QString SmallFarm::addHerd(const HerdSpec &herd)
{
    // True is stored as -1 and false as 0, the way Jet holds booleans; ConfirmPreg in addCow does
    // the same. A query that compares with 1 would miss these rows.
    insert(QStringLiteral("Herd"), {{QStringLiteral("HerdCode"), herd.herdCode},
                                    {QStringLiteral("Name"), textValue(herd.name)},
                                    {QStringLiteral("LastCowID"), herd.lastCowId},
                                    {QStringLiteral("LastBullID"), herd.lastBullId},
                                    {QStringLiteral("Hidden"), herd.hidden ? -1 : 0}});
    return herd.herdCode;
}

QString SmallFarm::addCow(const CowSpec &cow)
{
    const QString id = cow.nationalId.isEmpty() ? nextId("QW") : cow.nationalId;
    // cowId fills both CowID and UserID. A test that needs them to differ sets UserID through
    // more.
    QVariantMap values{{QStringLiteral("NationalID"), id},
                       {QStringLiteral("HerdCode"), textValue(cow.herdCode)},
                       {QStringLiteral("CowID"), cow.cowId},
                       {QStringLiteral("UserID"), cow.cowId},
                       {QStringLiteral("Name"), textValue(cow.name)},
                       {QStringLiteral("Status"), textValue(cow.status)},
                       {QStringLiteral("DateOfBirth"), dateValue(cow.dateOfBirth)},
                       {QStringLiteral("Breed"), textValue(cow.breed)},
                       {QStringLiteral("LactationNo"), cow.lactationNo},
                       {QStringLiteral("CalvingDate"), dateValue(cow.calvingDate)},
                       {QStringLiteral("CalvingCode"), textValue(cow.calvingCode)},
                       {QStringLiteral("DryOffDate"), dateValue(cow.dryOffDate)},
                       {QStringLiteral("TerminationDate"), dateValue(cow.terminationDate)},
                       {QStringLiteral("TerminationCode"), textValue(cow.terminationCode)},
                       {QStringLiteral("LastMatingDate"), dateValue(cow.lastMatingDate)},
                       {QStringLiteral("LastMatingSireID"), textValue(cow.lastMatingSireId)},
                       {QStringLiteral("LastMatingSireName"), textValue(cow.lastMatingSireName)},
                       {QStringLiteral("ConfirmPreg"), cow.confirmPreg ? -1 : 0},
                       {QStringLiteral("Matings"), cow.matings},
                       {QStringLiteral("Heats"), cow.heats},
                       {QStringLiteral("DonorNationalID"), textValue(cow.donorNationalId)},
                       {QStringLiteral("WHMilk"), dateValue(cow.whMilk)},
                       {QStringLiteral("WHMilkDrug"), idValue(cow.whMilkDrug)},
                       {QStringLiteral("DrugSession"), idValue(cow.drugSession)},
                       {QStringLiteral("WHMeat"), dateValue(cow.whMeat)},
                       {QStringLiteral("WHMeatDrug"), idValue(cow.whMeatDrug)},
                       {QStringLiteral("VetCheck"), textValue(cow.vetCheck)}};
    // The extra values go in last and replace those above, so more can set a column the spec has
    // no field for, or override one it has. Its keys must be real column names, and its values are
    // stored as given, without the empty-to-Null conversion.
    for (auto it = cow.more.begin(); it != cow.more.end(); ++it)
        values.insert(it.key(), it.value());
    insert(QStringLiteral("Cow"), values);
    return id;
}

QString SmallFarm::addBull(const BullSpec &bull)
{
    const QString id = bull.nationalId.isEmpty() ? nextId("QB") : bull.nationalId;
    // Only a natural bull gets a LocalBullID, equal to its BullID; for others it is Null. A
    // missing breed becomes XXXX here, whereas addCow leaves it Null.
    QVariantMap values{
        {QStringLiteral("NationalID"), id},
        {QStringLiteral("BullID"), textValue(bull.bullId)},
        {QStringLiteral("LocalBullID"), bull.natural ? textValue(bull.bullId) : QVariant()},
        {QStringLiteral("HerdCode"), textValue(bull.herdCode)},
        {QStringLiteral("Name"), textValue(bull.name)},
        {QStringLiteral("Breed"), bull.breed.isEmpty() ? QStringLiteral("XXXX") : bull.breed}};
    for (auto it = bull.more.begin(); it != bull.more.end(); ++it)
        values.insert(it.key(), it.value());
    insert(QStringLiteral("Bull"), values);
    return id;
}

QString SmallFarm::addTeam(const TeamSpec &team)
{
    // The team is known by its bull ID, which is also what is returned, not the national ID. It
    // doubles as the display name when none is given.
    insert(QStringLiteral("Team"), {{QStringLiteral("BullID"), team.bullId},
                                    {QStringLiteral("NationalID"), textValue(team.nationalId)},
                                    {QStringLiteral("Name"), textValue(team.name)},
                                    {QStringLiteral("DisplayName"),
                                     team.displayName.isEmpty() ? team.bullId : team.displayName},
                                    {QStringLiteral("Breed"), textValue(team.breed)},
                                    {QStringLiteral("Type"), textValue(team.type)},
                                    {QStringLiteral("Stock"), team.stock},
                                    {QStringLiteral("Used"), team.used}});
    return team.bullId;
}

int SmallFarm::addDrug(const DrugSpec &drug)
{
    // The product ID is chosen by the caller and not generated, so each drug in a test needs its
    // own.
    insert(QStringLiteral("DrugStock"), {{QStringLiteral("ProductID"), drug.productId},
                                         {QStringLiteral("ShortName"), textValue(drug.shortName)},
                                         {QStringLiteral("Measure"), textValue(drug.measure)},
                                         {QStringLiteral("WHMilk"), drug.whMilk},
                                         {QStringLiteral("WHMeat"), drug.whMeat},
                                         {QStringLiteral("StockOnHand"), drug.stockOnHand}});
    return drug.productId;
}

qint64 SmallFarm::addDrugReceipt(const DrugReceiptSpec &receipt)
{
    // A receipt counts as untouched unless available is set: a quantity of 10 alone gives 10
    // available. An explicit 0 is a valid value and is kept, which makes a used-up batch.
    insert(QStringLiteral("DrugReceipt"),
           {{QStringLiteral("ProductID"), receipt.productId},
            {QStringLiteral("PurchaseDate"), dateValue(receipt.purchaseDate)},
            {QStringLiteral("Batch"), textValue(receipt.batch)},
            {QStringLiteral("Expiry"), textValue(receipt.expiry)},
            {QStringLiteral("Quantity"), receipt.quantity},
            {QStringLiteral("QuantityAvailable"),
             receipt.available.isValid() ? receipt.available : QVariant(receipt.quantity)},
            {QStringLiteral("Notes"), textValue(receipt.notes)}});
    // The row ID is that of the connection's latest insert, so it must be read before anything
    // else is inserted.
    return data_->db.lastInsertRowId();
}

qint64 SmallFarm::addEvent(const EventSpec &event)
{
    // Only an Event row is inserted here. Dates and counts that the Cow row also holds, such as
    // the last mating, must be given to addCow separately, so that the two agree.
    QVariantMap values{{QStringLiteral("NationalID"), event.nationalId},
                       {QStringLiteral("EventDate"), dateValue(event.date)},
                       {QStringLiteral("Event"), event.code},
                       {QStringLiteral("SireID"), textValue(event.sireId)},
                       {QStringLiteral("SireNationalID"), textValue(event.sireNationalId)},
                       {QStringLiteral("ConceptionDate"), dateValue(event.conceptionDate)},
                       {QStringLiteral("DonorNationalID"), textValue(event.donorNationalId)},
                       {QStringLiteral("VetCheck"), textValue(event.vetCheck)},
                       {QStringLiteral("Notes"), textValue(event.notes)}};
    for (auto it = event.more.begin(); it != event.more.end(); ++it)
        values.insert(it.key(), it.value());
    insert(QStringLiteral("Event"), values);
    return data_->db.lastInsertRowId();
}

SmallFarm::Sample SmallFarm::addSample()
{
    Sample s;
    // All dates below are counted from the farm's today, so a sample added after setToday has the
    // same ages and intervals. The herd comes first because the farm bull takes its code, and its
    // lastCowId of 7 matches the cows numbered 1 to 7.
    const QDate today = this->today();
    s.herd = addHerd({.herdCode = QStringLiteral("1234567"), .lastCowId = 7});
    s.aiBull = addBull({.nationalId = QStringLiteral("AI0000001"),
                        .bullId = QStringLiteral("AIBULL"),
                        .name = QStringLiteral("Artie")});
    s.farmBull = addBull({.nationalId = QStringLiteral("#B7000099"),
                          .bullId = QStringLiteral("FARMBULL"),
                          .name = QStringLiteral("Ferdinand"),
                          .natural = true,
                          .herdCode = s.herd});
    addTeam({.bullId = QStringLiteral("AIBULL"),
             .nationalId = s.aiBull,
             .name = QStringLiteral("Artie"),
             .type = QStringLiteral("A"),
             .stock = 20,
             .used = 0});
    addTeam({.bullId = QStringLiteral("FARMBULL"),
             .nationalId = s.farmBull,
             .name = QStringLiteral("Ferdinand"),
             .type = QStringLiteral("N"),
             .stock = 0,
             .used = 0});
    s.drug = addDrug({.productId = 1001,
                      .shortName = QStringLiteral("Mastitis Tube"),
                      .whMilk = 3.5,
                      .whMeat = 28,
                      .stockOnHand = 30});
    // The two receipts, 10 and 20, add up to the drug's StockOnHand of 30. Keep the sum equal when
    // changing either side.
    addDrugReceipt({.productId = 1001,
                    .purchaseDate = today.addMonths(-3),
                    .batch = QStringLiteral("B-OLD"),
                    .expiry = QStringLiteral("12/2025"),
                    .quantity = 10});
    addDrugReceipt({.productId = 1001,
                    .purchaseDate = today.addMonths(-1),
                    .batch = QStringLiteral("B-NEW"),
                    .expiry = QStringLiteral("06/2026"),
                    .quantity = 20});

    // The first three animals differ in age and status: 3, 10 and 20 months. None gets an event or
    // a calving date here.
    s.calf = addCow({.cowId = 1,
                     .name = QStringLiteral("Clover"),
                     .status = QStringLiteral("Calf"),
                     .dateOfBirth = today.addMonths(-3)});
    s.yearling = addCow({.cowId = 2,
                         .name = QStringLiteral("Yarrow"),
                         .status = QStringLiteral("Yearling"),
                         .dateOfBirth = today.addMonths(-10)});
    s.heifer = addCow({.cowId = 3,
                       .name = QStringLiteral("Hazel"),
                       .status = QStringLiteral("Heifer"),
                       .dateOfBirth = today.addMonths(-20)});
    // The mating falls 60 days after the calving. With the default clock these are 27 March and 26
    // May 2024.
    const QDate calved = today.addDays(-80);
    const QDate mated = today.addDays(-20);
    s.inMilk = addCow({.cowId = 4,
                       .name = QStringLiteral("Daisy"),
                       .status = QStringLiteral("In Milk"),
                       .dateOfBirth = today.addYears(-4),
                       .lactationNo = 2,
                       .calvingDate = calved,
                       .calvingCode = QStringLiteral("N"),
                       .lastMatingDate = mated,
                       .lastMatingSireId = QStringLiteral("AIBULL"),
                       .lastMatingSireName = QStringLiteral("Artie"),
                       .matings = 1});
    // The cow's row holds her latest state and the events her history, so these two events reuse
    // the same date variables and sire as the row above.
    addEvent({.nationalId = s.inMilk,
              .date = calved,
              .code = QStringLiteral("CN"),
              .sireId = QStringLiteral("AIBULL"),
              .sireNationalId = s.aiBull});
    addEvent({.nationalId = s.inMilk,
              .date = mated,
              .code = QStringLiteral("MA"),
              .sireId = QStringLiteral("AIBULL"),
              .sireNationalId = s.aiBull});

    // This gives 300 days from calving to drying off: 31 July 2023 to 26 May 2024 with the default
    // clock.
    const QDate dryCalved = today.addDays(-320);
    const QDate driedOff = today.addDays(-20);
    s.dry = addCow({.cowId = 5,
                    .name = QStringLiteral("Dot"),
                    .status = QStringLiteral("Dry"),
                    .dateOfBirth = today.addYears(-6),
                    .lactationNo = 4,
                    .calvingDate = dryCalved,
                    .calvingCode = QStringLiteral("N"),
                    .dryOffDate = driedOff});
    // Dot's calving names the farm bull, while the other calvings name the AI bull, so the sample
    // has offspring events for both kinds of sire.
    addEvent({.nationalId = s.dry,
              .date = dryCalved,
              .code = QStringLiteral("CN"),
              .sireId = QStringLiteral("FARMBULL"),
              .sireNationalId = s.farmBull});
    addEvent({.nationalId = s.dry, .date = driedOff, .code = QStringLiteral("D1")});

    const QDate sold = today.addDays(-40);
    // Sally has no dry-off date: she calved 200 days ago and was sold 160 days later. The closing
    // event carries the same date and code as her termination fields.
    s.sold = addCow({.cowId = 6,
                     .name = QStringLiteral("Sally"),
                     .status = QStringLiteral("Sold"),
                     .dateOfBirth = today.addYears(-8),
                     .lactationNo = 5,
                     .calvingDate = today.addDays(-200),
                     .calvingCode = QStringLiteral("N"),
                     .terminationDate = sold,
                     .terminationCode = QStringLiteral("SB")});
    addEvent({.nationalId = s.sold,
              .date = today.addDays(-200),
              .code = QStringLiteral("CN"),
              .sireId = QStringLiteral("AIBULL"),
              .sireNationalId = s.aiBull});
    addEvent({.nationalId = s.sold, .date = sold, .code = QStringLiteral("SB")});

    const QDate died = today.addDays(-10);
    // The dates must stay in order: calved 300 days ago, dried off 250 days later, and died 40
    // days after that.
    s.dead = addCow({.cowId = 7,
                     .name = QStringLiteral("Dolly"),
                     .status = QStringLiteral("Dead"),
                     .dateOfBirth = today.addYears(-7),
                     .lactationNo = 3,
                     .calvingDate = today.addDays(-300),
                     .calvingCode = QStringLiteral("N"),
                     .dryOffDate = today.addDays(-50),
                     .terminationDate = died,
                     .terminationCode = QStringLiteral("XD")});
    addEvent({.nationalId = s.dead,
              .date = today.addDays(-300),
              .code = QStringLiteral("CN"),
              .sireId = QStringLiteral("AIBULL"),
              .sireNationalId = s.aiBull});
    addEvent({.nationalId = s.dead, .date = today.addDays(-50), .code = QStringLiteral("D2")});
    addEvent({.nationalId = s.dead, .date = died, .code = QStringLiteral("XD")});
    return s;
}

QList<QVariantMap> SmallFarm::rows(const QString &jetSql) const
{
    // The text passes through the Jet layer, so tests can write queries in that dialect. cow() and
    // events() prepare SQLite's own SQL directly and bind the ID as a parameter.
    db::Statement st = db::jet::prepare(data_->db, jetSql);
    return readRows(st);
}

QVariantMap SmallFarm::cow(const QString &nationalId) const
{
    db::Statement st = data_->db.prepare(QStringLiteral("SELECT * FROM Cow WHERE NationalID = ?"));
    st.bind(1, nationalId);
    const QList<QVariantMap> found = readRows(st);
    // An unknown ID gives an empty map, in which looking up a column yields an invalid QVariant
    // rather than an error.
    return found.isEmpty() ? QVariantMap() : found.first();
}

QList<QVariantMap> SmallFarm::events(const QString &nationalId) const
{
    // The order is by ID, not by EventDate, so an event entered late for an earlier day isn't
    // sorted back to that day.
    db::Statement st =
        data_->db.prepare(QStringLiteral("SELECT * FROM Event WHERE NationalID = ? ORDER BY ID"));
    st.bind(1, nationalId);
    return readRows(st);
}

QVariant SmallFarm::scalar(const QString &jetSql) const
{
    db::Statement st = db::jet::prepare(data_->db, jetSql);
    // Only the first column of the first row is read; a query without rows gives an invalid
    // QVariant.
    return st.step() ? st.value(0) : QVariant();
}

QDate SmallFarm::dateOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return dateFromSerial(value.toDouble());
}

SmallFarm::InjectedFailure SmallFarm::failOn(const QString &operation, const QString &table,
                                             const QString &condition)
{
    // The counter gives each trigger its own name, so several failures can be in force at once.
    const QString name = QStringLiteral("qw_injected_failure_%1").arg(++failures_);
    // A temp trigger belongs to this connection and leaves the farm's file unchanged, but writes
    // made over another connection don't set it off. With INSERT, Event and NEW.Event = 'MA', only
    // inserting a mating fails; with no condition, every inserted row does. ABORT undoes the
    // failing statement but keeps earlier ones of the same transaction, so the code's own rollback
    // is put to the test.
    data_->db.exec(QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE %2 ON main.%3 %4 BEGIN "
                                  "SELECT RAISE(ABORT, 'injected failure'); END")
                       .arg(name, operation, table,
                            condition.isEmpty() ? QString() : QStringLiteral("WHEN ") + condition));
    return InjectedFailure(*data_, name);
}

SmallFarm::InjectedFailure::InjectedFailure(Tdm &data, const QString &name)
    : data_(&data),
      name_(name)
{
}

SmallFarm::InjectedFailure::InjectedFailure(InjectedFailure &&other) noexcept
    : data_(other.data_),
      name_(other.name_)
{
    // The emptied source's destructor then does nothing, so the trigger stays until the new owner
    // goes.
    other.data_ = nullptr;
}

SmallFarm::InjectedFailure::~InjectedFailure()
{
    // data_ is a plain pointer, so the guard must go before the farm does. If the database has
    // been closed, its temp triggers went with the connection and nothing is left to drop.
    if (data_ && data_->db.isOpen()) {
        // An exception leaving a destructor would end the whole test program, so errors from the
        // drop are swallowed. IF EXISTS covers a database that was closed and reopened, whose new
        // connection lacks the trigger.
        try {
            data_->db.exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.") + name_);
        } catch (...) {
        }
    }
}

} // namespace qw::test
