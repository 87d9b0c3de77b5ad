/*
 * Fills a district database with a district of generated bills, reproducible from a count and a
 * seed. GenerateDistrict reloads the test district's reference rows and empties the bill and
 * history tables. A DistrictWriter then walks a made-up tax map parcel by parcel, drawing every
 * name, address, assessment and fate from one seeded Random, whose draws are made here instead of
 * through the library's distributions. Amounts are worked out from the district's own millage and
 * discount settings (ReadRates, ComputeAmounts). Rows go out through one RowInserter per table.
 * Receipts are held back until every bill is written, then sorted by date and numbered, and the
 * receipt and bill counters are set after them.
 */
#include "support/Generator.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "db/Db.h"
#include "core/Items.h"
#include "db/Office.h"
#include "support/District.h"

namespace {

// ---------------------------------------------------------------------------
// Word lists

const char* const kLastNames[] = {
    "ANDERSON",   "BAKER",   "BARNHART", "BROWN",   "CAMPBELL", "CLARK",    "COLLINS",   "D'AMICO", "DAVIS",
    "DEMARCO",    "DUNN",    "EVANS",    "FISHER",  "FOX",      "GARCIA",   "GRAHAM",    "HALL",    "HARRIS",
    "HENRY",      "HOFFMAN", "HUGHES",   "JACKSON", "JOHNSON",  "JONES",    "KELLY",     "KING",    "KOVACH",
    "KOVALCHICK", "KRAUS",   "LEWIS",    "LONG",    "MARTIN",   "MCCARTHY", "MCKEE",     "MILLER",  "MITCHELL",
    "MOORE",      "MURPHY",  "NELSON",   "NOVAK",   "O'BRIEN",  "O'CONNOR", "O'DONNELL", "O'HARA",  "O'NEIL",
    "PATTERSON",  "PAVLIK",  "PETERSON", "POLLOCK", "RITCHEY",  "ROBINSON", "ROSS",      "RUSSO",   "SCHMIDT",
    "SCHROCK",    "SHAFFER", "SMITH",    "SNYDER",  "STEWART",  "SULLIVAN", "TAYLOR",    "THOMAS",  "THOMPSON",
    "WAGNER",     "WALKER",  "WALTERS",  "WEAVER",  "WHITE",    "WILLIAMS", "WILSON",    "WRIGHT",  "YOUNG",
    "ZIMMERMAN",
};
const char* const kMaleNames[] = {
    "JOHN",    "ROBERT",  "WILLIAM", "JAMES",   "DAVID",  "RICHARD", "JOSEPH",  "THOMAS",
    "CHARLES", "MICHAEL", "GEORGE",  "DONALD",  "PAUL",   "MARK",    "STEVEN",  "EDWARD",
    "FRANK",   "RAYMOND", "GARY",    "KENNETH", "DANIEL", "PATRICK", "STEPHEN", "LUIS",
};
const char* const kFemaleNames[] = {
    "MARY",    "PATRICIA", "LINDA",    "BARBARA", "ELIZABETH", "JENNIFER", "SUSAN", "MARGARET",
    "DOROTHY", "KAREN",    "NANCY",    "BETTY",   "HELEN",     "SANDRA",   "DONNA", "CAROL",
    "RUTH",    "SHARON",   "MICHELLE", "LAURA",   "KATHLEEN",  "ANNA",     "ELENA", "JOAN",
};
// Town parcels take their street from this list, rural parcels from kRuralRoads; the choice
// follows DistrictWriter::town().
const char* const kTownStreets[] = {
    "MAIN ST",       "BRIDGEPORT ST", "COLLEGE AVE",   "CHURCH ST",    "DIAMOND ST",      "WALNUT ST",
    "SMITHFIELD ST", "EAGLE ST",      "WASHINGTON ST", "JEFFERSON ST", "QUARRY ST",       "SPRING ST",
    "OAK ST",        "MAPLE AVE",     "ELM ST",        "HIGH ST",      "PITTSBURGH ST",   "CENTER AVE",
    "CHESTNUT ST",   "CHERRY ST",     "HILLSIDE DR",   "ORCHARD LN",   "LAUREL RIDGE CT", "WESTERN AVE",
};
const char* const kRuralRoads[] = {
    "STATE ROUTE 31", "STATE ROUTE 981",   "BRADDOCK RD",    "KECKSBURG RD",  "STONEBRIDGE RD",
    "HUNTER RD",      "MOUNT PLEASANT RD", "VALLEY VIEW DR", "JONES MILL RD", "CROSSROADS RD",
};
const char* const kPlans[] = {"BRIDGEPORT", "LAUREL RIDGE", "HILLTOP", "COLLEGE HEIGHTS",
                              "EAST END",   "FAIRVIEW",     "ORCHARD", "MAPLE GROVE"};
const char* const kDwellings[] = {"1 STY FR DWG",     "2 STY FR DWG",     "2 STY BRK DWG", "1 STY BRK DWG",
                                  "2 STY FR DWG GAR", "1 1/2 STY FR DWG", "MOBILE HOME",   "SPLIT LEVEL DWG"};

// A mailing city, state and ZIP code, used for a property's site and for an owner who lives
// elsewhere.
struct Place {
  const char* city;
  const char* state;
  const char* zip;
};
const Place kTown = {"MOUNT PLEASANT", "PA", "15666"};
// A rural parcel's place is chosen by section_ % 3, so every parcel of one section shares a town.
const Place kRuralPlaces[] = {{"ACME", "PA", "15610"}, {"STAHLSTOWN", "PA", "15687"}, {"NORVELT", "PA", "15674"}};
const Place kMailingPlaces[] = {
    {"GREENSBURG", "PA", "15601"}, {"PITTSBURGH", "PA", "15238"}, {"LATROBE", "PA", "15650"},
    {"SCOTTDALE", "PA", "15683"},  {"MORGANTOWN", "WV", "26505"}, {"COLUMBUS", "OH", "43215"},
    {"CUMBERLAND", "MD", "21502"}, {"TAMPA", "FL", "33602"},      {"BUFFALO", "NY", "14202"},
};
// Owner names for non-taxable bills, whose land use is "E".
const char* const kExempt[] = {"FIRST PRESBYTERIAN CHURCH",
                               "ST JOSEPH CATHOLIC CHURCH",
                               "MOUNT PLEASANT TWP",
                               "MOUNT PLEASANT AREA SCHOOL DISTRICT",
                               "MOUNT PLEASANT VOLUNTEER FIRE CO",
                               "COMMONWEALTH OF PENNSYLVANIA",
                               "MARROWDALE COUNTY",
                               "UNITED METHODIST CHURCH"};
// "NEW GARAGE" and "ADDITION TO DWELLING" raise the improvement value; DistrictWriter::write
// lowers it for every other reason in this list, matching the texts by strcmp.
const char* const kAdjustReasons[] = {"ASSESSMENT APPEAL", "FIRE DAMAGE - IMPR REDUCED", "NEW GARAGE",
                                      "BOARD OF ASSESSMENT CORRECTION", "ADDITION TO DWELLING"};
const char* const kExonerateReasons[] = {"STRUCTURE DEMOLISHED", "DUPLICATE ASSESSMENT", "ACQUIRED BY MUNICIPALITY",
                                         "EXEMPT - CHARITABLE USE"};
const char* const kAddReasons[] = {"NEW CONSTRUCTION", "SUBDIVISION", "OMITTED PROPERTY"};

// ---------------------------------------------------------------------------
// Deterministic random numbers (the standard distributions differ between
// libraries, so the draws are made here).

class Random {
 public:
  // std::mt19937's output sequence is fixed by the C++ standard, so one seed gives the same draws
  // with any library.
  explicit Random(quint32 seed) : engine_(seed) {}
  // 0 .. n-1
  int below(int n) { return int((quint64(engine_()) * quint64(n)) >> 32); }
  // Both ends are included: between(8, 40) is 8 + below(33), from 8 to 40.
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  // True for `percent` of the 100 possible values of below(100).
  bool chance(int percent) { return below(100) < percent; }
  template <typename T, size_t N>
  const T& pick(const T (&list)[N]) {
    return list[below(int(N))];
  }
  template <typename T>
  void shuffle(std::vector<T>& v) {
    // Fisher–Yates from the back: position i-1 is swapped with a position drawn below i, so each
    // order is reached by a fixed number of draws.
    for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[size_t(below(int(i)))]);
  }

 private:
  std::mt19937 engine_;
};

QString Text(const char* s) { return QString::fromLatin1(s); }
// Zero-padded to at least `width`; a longer number is not cut. Digits(7, 4) is "0007" and
// Digits(12345, 4) is "12345".
QString Digits(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QChar('0')); }

// ---------------------------------------------------------------------------
// Rates and amounts

int BodyIndex(Body b) { return b == Body::County ? 0 : (b == Body::Municipal ? 1 : 2); }

struct Rates {
  std::array<Decimal, kItemCount> mills;
  // Multipliers applied to a face amount, one per body.
  std::array<Decimal, 3> discountFactor, penaltyFactor;  // by BodyIndex
  int homesteadExclusion = 0, farmsteadExclusion = 0;
  QDate mailDate, discountDate;
  QString district, ward, taxYear;
};

// (100 + sign × column) / 100. A discount column of 2 read with sign -1 gives 0.98; a penalty
// column of 10 with sign +1 gives 1.10.
Decimal Percentage(const Row& row, const char* column, int sign) {
  return (Decimal::fromInt(100) + Decimal::fromInt(sign) * row.decimal(Text(column))).dividedBy(Decimal::fromInt(100));
}

// Throws when the county millfile, the office millfile or the office key is missing. Only the
// first three special taxes are used; a district with fewer leaves the remaining Special items as
// default-constructed Decimals.
Rates ReadRates(Db& db) {
  auto county = CountyMillfile(db);
  auto office = OfficeMillfile(db);
  auto key = ReadOfficeKey(db);
  if (!county || !office || !key) throw std::runtime_error("the district's settings rows are missing");
  Rates r;
  auto mills = [&](Item i) -> Decimal& { return r.mills[size_t(i)]; };
  mills(Item::County) = county->decimal(QStringLiteral("SMR"));
  mills(Item::CountyDebt) = county->decimal(QStringLiteral("S1MR"));
  mills(Item::Library) = office->decimal(QStringLiteral("LMR"));
  mills(Item::Twp) = office->decimal(QStringLiteral("TMR"));
  mills(Item::School) = office->decimal(QStringLiteral("SMR"));
  mills(Item::SchoolDebt) = office->decimal(QStringLiteral("S1MR"));
  const Item specials[] = {Item::Special1, Item::Special2, Item::Special3};
  Rows specialTaxes = OfficeSpecialTaxes(db);
  for (size_t i = 0; i < specialTaxes.size() && i < 3; ++i)
    mills(specials[i]) = specialTaxes[i].decimal(QStringLiteral("Mill"));
  r.discountFactor = {Percentage(*county, "SD", -1), Percentage(*office, "TD", -1), Percentage(*office, "SD", -1)};
  r.penaltyFactor = {Percentage(*county, "SP", 1), Percentage(*office, "TP", 1), Percentage(*office, "SP", 1)};
  r.homesteadExclusion = int(office->integer(QStringLiteral("HSExclusion")));
  r.farmsteadExclusion = int(office->integer(QStringLiteral("FSExclusion")));
  r.mailDate = county->date(QStringLiteral("MailDate"));
  r.discountDate = county->date(QStringLiteral("DiscDate"));
  r.district = key->district;
  r.ward = key->ward;
  r.taxYear = ReadTaxYear(db).trimmed();
  return r;
}

// Assessed values in whole units. homestead and farmstead are the parts of the assessment taken
// off the school tax.
struct Assessment {
  int land = 0, impr = 0;
  int homestead = 0, farmstead = 0;  // exclusion assessments
  bool specials = false;             // inside the hydrant and street-light district
  int total() const { return land + impr; }
};

struct Amounts {
  ItemAmounts items;
  std::array<Money, 3> installment, penInstallment;
  ItemAmount exclusion;
};

// Assessment × mills / 1000: an assessment of 10000 at 5 mills gives 50.
Money Face(int assessment, const Decimal& mills) {
  return (Decimal::fromInt(assessment) * mills).dividedBy(Decimal::fromInt(1000)).toMoney();
}

// A non-taxable bill gets default-constructed amounts. Each item's discount and penalty amounts
// are its face times its body's factors. The special items have no face outside the hydrant and
// street-light district.
Amounts ComputeAmounts(const Rates& r, const Assessment& a, bool taxable) {
  Amounts out;
  if (!taxable) return out;
  const int school = BodyIndex(Body::School);
  for (const TaxItem& t : kTaxItems) {
    const bool special = t.item == Item::Special1 || t.item == Item::Special2 || t.item == Item::Special3;
    Money face = special && !a.specials ? Money() : Face(a.total(), r.mills[size_t(t.item)]);
    // The school face is cut by the same mills applied to the excluded assessment. That exclusion
    // is stored with its own discount and penalty amounts.
    if (t.item == Item::School) {
      Money exclusion = Face(a.homestead + a.farmstead, r.mills[size_t(Item::School)]);
      out.exclusion = {exclusion, exclusion.times(r.discountFactor[school]), exclusion.times(r.penaltyFactor[school])};
      face -= exclusion;
    }
    const int b = BodyIndex(t.body);
    out.items[t.item] = {face, face.times(r.discountFactor[b]), face.times(r.penaltyFactor[b])};
  }
  // Only the two school items are paid in installments. Their total is split into thirds in cents,
  // and the leftover cents go to the earliest installments: 10001 cents gives 3334, 3334 and 3333.
  const std::int64_t total = (out.items[Item::School].face + out.items[Item::SchoolDebt].face).cents();
  const std::int64_t third = total / 3, left = total - 3 * third;
  for (int i = 0; i < 3; ++i) {
    out.installment[i] = Money::fromCents(third + (left > i ? 1 : 0));
    // The first installment carries no penalty amount; the other two are multiplied by the school
    // penalty factor.
    out.penInstallment[i] = i == 0 ? Money() : out.installment[i].times(r.penaltyFactor[school]);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Bills

enum class Fate { Plain, PaidInFull, PaidCountyAndTwp, Adjusted, Exonerated, AddressChanged };

struct Owner {
  QString name, coOwner, addr1, addr2, city, state, zip, zip2;
};

// The flag columns start as a single space. map() joins the three map parts that PutMap writes
// separately.
struct Bill {
  QString control, billNo, map3, map4, map5, mapRef;
  Owner owner;
  Owner site;  // the property's own address, without a name
  QString desc1, desc2, desc3, acreage, landUse, landUseText, deedBook, deedPage;
  Assessment assessment;
  Amounts amounts;
  QString adjFlag = QStringLiteral(" "), addrFlag = QStringLiteral(" ");
  std::array<QString, 3> payFlag = {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")};
  QString map() const { return map3 + map4 + map5; }
};

// One INSERT statement prepared once and run for every row. A row names its
// columns with its values; every row must name the same columns in the same
// order as the first.
class RowInserter {
 public:
  // The statement is not prepared until the first insert(), when the first row's columns are
  // known.
  RowInserter(Db& db, const char* table) : db_(db.handle()), table_(table) {}

  // For the first row the name and value are recorded. For every later row the column must be the
  // one at the same position in the first row, or a logic_error is thrown, and the value is bound
  // straight to that position.
  RowInserter& operator()(const char* column, const QVariant& value) {
    if (prepared_ && (next_ >= columns_.size() || std::strcmp(columns_[next_], column) != 0))
      throw std::logic_error(std::string("column out of order in ") + table_ + ": " + column);
    if (prepared_) {
      query_.bindValue(int(next_), value);
    } else {
      columns_.push_back(column);
      values_.push_back(value);
    }
    ++next_;
    return *this;
  }
  // Text columns hold '' rather than NULL.
  RowInserter& operator()(const char* column, const QString& value) {
    // A null QString is stored as '' so that text columns never hold NULL.
    return (*this)(column, QVariant(value.isNull() ? QStringLiteral("") : value));
  }
  RowInserter& operator()(const char* column, Money value) { return (*this)(column, value.toVariant()); }
  RowInserter& operator()(const char* column, const char* value) { return (*this)(column, QVariant(Text(value))); }

  // The count check makes each row name every column of the first row. Bound values stay on the
  // query between rows, so this check is what keeps a short row from reusing the previous row's
  // values.
  void insert() {
    if (!prepared_) prepare();
    if (next_ != columns_.size()) throw std::logic_error(std::string("columns missing in ") + table_);
    if (!query_.exec()) throw DbError(query_.lastError().text(), query_.lastQuery());
    next_ = 0;
    values_.clear();
  }

 private:
  // Builds "INSERT INTO t (a, b) VALUES (?, ?)" with positional marks, then binds the stored
  // first-row values.
  void prepare() {
    QStringList names, marks;
    for (const char* c : columns_) names << Text(c), marks << QStringLiteral("?");
    query_ = QSqlQuery(db_);
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(Text(table_), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (!query_.prepare(sql)) throw DbError(query_.lastError().text(), sql);
    for (size_t i = 0; i < values_.size(); ++i) query_.bindValue(int(i), values_[i]);
    prepared_ = true;
  }

  QSqlDatabase db_;
  const char* table_;
  QSqlQuery query_;
  bool prepared_ = false;
  std::vector<const char*> columns_;
  std::vector<QVariant> values_;  // the first row's values, until the statement is prepared
  size_t next_ = 0;
};

// The Put* helpers must name columns in the same order on every call, since the inserters they
// feed are shared across rows.
void PutOwner(RowInserter& row, const Owner& o) {
  row("Name", o.name)("CoOwner", o.coOwner)("Addr1", o.addr1)("Addr2", o.addr2)("City", o.city)("State", o.state)(
      "ZipCode", o.zip)("ZipCode2", o.zip2);
}

void PutMap(RowInserter& row, const Bill& b) { row("Map3", b.map3)("Map4", b.map4)("Map5", b.map5); }

// The property and assessment columns shared by TCMaster and TCAdjust.
void PutProperty(RowInserter& row, const Bill& b, const Assessment& a) {
  row("Desc1", b.desc1)("Desc2", b.desc2)("Desc3", b.desc3)("Acreage", b.acreage)("LandUse", b.landUse)(
      "LDesc", b.landUseText)("Trailer", "")("Assland", a.land)("AssImpr", a.impr)("AssTotal", a.total())(
      "DeedBook", b.deedBook)("DeedPage", b.deedPage);
}

// The 27 item amounts, the installments and the Act 1 exclusion.
void PutAmounts(RowInserter& row, const Assessment& a, const Amounts& m) {
  for (const TaxItem& t : kTaxItems) {
    const ItemAmount& x = m.items[t.item];
    row(t.face, x.face)(t.discount, x.discount)(t.penalty, x.penalty);
  }
  row("Payment1", m.installment[0])("Payment2", m.installment[1])("Payment3", m.installment[2]);
  row("PenPayment1", m.penInstallment[0])("PenPayment2", m.penInstallment[1])("PenPayment3", m.penInstallment[2]);
  const bool excluded = a.homestead + a.farmstead > 0;
  row("HFFlag", excluded ? "A" : " ")("HomesteadFlag", a.homestead > 0 ? "H" : " ")(
      "FarmsteadFlag", a.farmstead > 0 ? "F" : " ")("HSExclusion", a.homestead)("FSExclusion", a.farmstead);
  row("ExcFace", m.exclusion.face)("DExcFace", m.exclusion.discount)("PExcFace", m.exclusion.penalty);
}

// Carries the running tax-map position between bills, and one inserter per table so that each
// table's statement is prepared once.
class DistrictWriter {
 public:
  DistrictWriter(Db& db, quint32 seed)
      : db_(db),
        rates_(ReadRates(db)),
        random_(seed),
        master_(db, "TCMaster"),
        adjust_(db, "TCAdjust"),
        adds_(db, "TCAdds"),
        address_(db, "TCAddress"),
        receipt_(db, "TCReceipt") {}

  GeneratedDistrict write(int count);

 private:
  // order is the bill's index, used to break ties between receipts posted on the same day.
  struct PendingReceipt {
    QDate date;
    int order;
    Bill bill;
    bool school;
  };

  Bill makeBill(int index, const QString& billNo, bool taxable);
  void nextParcel();
  // The first sections of the map are the town, the others rural.
  bool town() const { return section_ <= std::max(1, sectionCount_ * 4 / 10); }
  Owner makeOwner(bool business);
  Owner mailingAddress(Owner o);
  // Both ends are included in the draw.
  QDate dayBetween(const QDate& from, const QDate& to) { return from.addDays(random_.below(int(from.daysTo(to)) + 1)); }

  void writeMaster(const Bill& b);
  void writeAdjustment(const Bill& b, int adjNo, const QDate& date, const char* reason, const char* flag,
                       const Assessment& a, const Amounts& m);
  void writeAddress(const Bill& b, int addrId, const QDate& date, const Owner& o, const QString& reason,
                    bool reportable);
  void writeReceipt(const PendingReceipt& p, int sequence);

  Db& db_;
  Rates rates_;
  Random random_;
  RowInserter master_, adjust_, adds_, address_, receipt_;

  // Position on the tax map: section, block and lot of the current parcel.
  int sectionCount_ = 1, parcelsPerSection_ = 1;
  int section_ = 1, block_ = 1, lot_ = 0, blockLots_ = 0, inSection_ = 0, inBlock_ = 0;
  int house_ = 0;
  const char* street_ = kTownStreets[0];
  QString plan_;
};

// A new section resets block_ to 0 and both block counters to 0, so the block test below opens its
// first block. The same equality of counters opens a block at the very first call. Each block
// draws its length, its starting house number, its street and its plan.
void DistrictWriter::nextParcel() {
  if (inSection_ == parcelsPerSection_) {
    ++section_;
    block_ = 0;
    inSection_ = 0;
    inBlock_ = blockLots_ = 0;
  }
  if (inBlock_ == blockLots_) {
    ++block_;
    lot_ = 0;
    inBlock_ = 0;
    blockLots_ = random_.between(8, 40);
    house_ = random_.between(1, 40) * 2;
    street_ = town() ? random_.pick(kTownStreets) : random_.pick(kRuralRoads);
    plan_ = Text(random_.pick(kPlans));
  }
  ++inSection_;
  ++inBlock_;
  // Lots usually step by 1; in 15% of draws they skip 2 to 4 numbers. House numbers stay even.
  lot_ += random_.chance(85) ? 1 : random_.between(2, 4);
  house_ += random_.chance(80) ? 2 : random_.between(4, 20);
}

Owner DistrictWriter::makeOwner(bool business) {
  Owner o;
  const QString last = Text(random_.pick(kLastNames));
  auto initial = [&] {
    // Some letters appear twice and are drawn twice as often. The -1 leaves out the terminating
    // zero.
    static const char letters[] = "AABCDEFGHJJKLMMNPRSTW";
    return QString(QChar(letters[random_.below(int(sizeof letters) - 1)]));
  };
  if (business) {
    static const char* const kinds[] = {"HOMES LLC", "& SONS INC", "PROPERTIES LLC", "FAMILY TRUST", "HARDWARE INC"};
    o.name = last + ' ' + Text(random_.pick(kinds));
    return o;
  }
  // Both names and both initials are drawn before the shape, so each personal owner takes the same
  // number of draws whichever shape is chosen, apart from the co-owner's.
  const bool female = random_.chance(35);
  const QString first = Text(female ? random_.pick(kFemaleNames) : random_.pick(kMaleNames));
  const QString middle = initial();
  const QString spouse = Text(female ? random_.pick(kMaleNames) : random_.pick(kFemaleNames));
  const QString spouseMiddle = initial();
  const int shape = random_.below(100);
  // Shapes by the draw: below 45 a couple with initials, 45 to 54 a couple by first names, 55 to
  // 59 an estate, 60 and up one person, a fifth of whom get a separately named co-owner.
  if (shape < 45) {
    o.name = QStringLiteral("%1 %2 %3 & %4 %5").arg(last, first, middle, spouse, spouseMiddle);
  } else if (shape < 55) {
    o.name = QStringLiteral("%1 %2 & %3").arg(last, first, spouse);
  } else if (shape < 60) {
    o.name = QStringLiteral("%1 %2 %3 ESTATE").arg(last, first, middle);
  } else {
    o.name = QStringLiteral("%1 %2 %3").arg(last, first, middle);
    if (random_.chance(20))
      o.coOwner = QStringLiteral("%1 %2 %3").arg(Text(random_.pick(kLastNames)), spouse, spouseMiddle);
  }
  return o;
}

// An owner's mailing address away from the property.
Owner DistrictWriter::mailingAddress(Owner o) {
  // The name and co-owner passed in are kept; only the address lines are replaced.
  const Place& p = random_.pick(kMailingPlaces);
  o.addr1 = QStringLiteral("%1 %2").arg(random_.between(1, 2999)).arg(Text(random_.pick(kTownStreets)));
  o.addr2 = random_.chance(20) ? QStringLiteral("PO BOX %1").arg(random_.between(1, 999)) : QString();
  o.city = Text(p.city);
  o.state = Text(p.state);
  o.zip = Text(p.zip);
  o.zip2 = random_.chance(40) ? Digits(random_.between(1, 9999), 4) : QString();
  return o;
}

// The parcel's position is advanced first, so the map columns reflect the new parcel. Added bills
// (numbers starting with 'A') get no MapRef.
Bill DistrictWriter::makeBill(int index, const QString& billNo, bool taxable) {
  nextParcel();
  Bill b;
  b.control = Digits(index + 1, 6);
  b.billNo = billNo;
  b.map3 = rates_.district + '-' + Digits(section_, 2);
  b.map4 = Digits(block_, 3);
  b.map5 = Digits(lot_, 5);
  b.mapRef = billNo.startsWith('A') ? QString() : b.map();

  const bool town = this->town();
  // Town addresses use the house number as it is; half of rural ones multiply it by ten.
  const QString location = town || random_.chance(50) ? QStringLiteral("%1 %2").arg(house_).arg(Text(street_))
                                                      : QStringLiteral("%1 %2").arg(house_ * 10).arg(Text(street_));
  const Place& place = town ? kTown : kRuralPlaces[section_ % 3];

  Assessment& a = b.assessment;
  // The use draw is made for exempt bills too. Taxable town parcels come out 6% commercial, 4%
  // vacant and 90% residential. Rural parcels come out 3% commercial, 22% vacant, 15% agricultural
  // and 60% residential.
  const int use = random_.below(100);
  if (!taxable) {
    b.landUse = QStringLiteral("E");
    b.owner.name = Text(random_.pick(kExempt));
    b.desc2 = QStringLiteral("EXEMPT PROPERTY");
    a.land = random_.between(50, 400) * 100;
    a.impr = random_.between(0, 3000) * 100;
  } else if (use < (town ? 6 : 3)) {
    b.landUse = QStringLiteral("C");
    b.owner = makeOwner(true);
    b.desc2 = QStringLiteral("COMMERCIAL BLDG");
    a.land = random_.between(50, 300) * 100;
    a.impr = random_.between(200, 4000) * 100;
  } else if (use < (town ? 10 : 25)) {
    b.landUse = QStringLiteral("V");
    b.owner = makeOwner(random_.chance(15));
    b.desc2 = QStringLiteral("VACANT LAND");
    a.land = random_.between(10, 150) * 100;
  } else if (!town && use < 40) {
    b.landUse = QStringLiteral("A");
    b.owner = makeOwner(false);
    b.desc2 = QStringLiteral("FARM - BARN & OUTBLDGS");
    a.land = random_.between(100, 600) * 100;
    a.impr = random_.between(150, 900) * 100;
  } else {
    b.landUse = QStringLiteral("R");
    b.owner = makeOwner(false);
    b.desc2 = town ? QStringLiteral("LOT %1 %2 PLAN").arg(lot_).arg(plan_) : Text(random_.pick(kDwellings));
    b.desc3 = town ? Text(random_.pick(kDwellings)) : QString();
    a.land = random_.between(30, 250) * 100;
    a.impr = random_.between(100, 1200) * 100;
  }
  static const QHash<QString, QString> kUses = {{QStringLiteral("R"), QStringLiteral("RESIDENTIAL")},
                                                {QStringLiteral("C"), QStringLiteral("COMMERCIAL")},
                                                {QStringLiteral("A"), QStringLiteral("AGRICULTURAL")},
                                                {QStringLiteral("V"), QStringLiteral("VACANT LAND")},
                                                {QStringLiteral("E"), QStringLiteral("EXEMPT")}};
  b.landUseText = kUses.value(b.landUse);
  b.desc1 = location;
  // Agricultural acreage runs 10 to 150 whole acres, town acreage 0, other rural 0 to 5. The
  // fraction is two digits from .05 to .99.
  b.acreage = QStringLiteral("%1.%2")
                  .arg(b.landUse == QLatin1String("A") ? random_.between(10, 150) : random_.between(0, town ? 0 : 5))
                  .arg(random_.between(5, 99), 2, 10, QChar('0'));
  if (b.landUse != QLatin1String("E")) {
    b.deedBook = QString::number(random_.between(1100, 1680));
    b.deedPage = QString::number(random_.between(1, 600));
  }
  const bool dwelling = b.landUse == QLatin1String("R") || b.landUse == QLatin1String("A");
  // 60% of taxable dwellings whose total exceeds the homestead exclusion get it. Farmland also
  // gets the farmstead exclusion when the total exceeds both.
  if (taxable && dwelling && random_.chance(60) && a.total() > rates_.homesteadExclusion) {
    a.homestead = rates_.homesteadExclusion;
    if (b.landUse == QLatin1String("A") && a.total() > rates_.homesteadExclusion + rates_.farmsteadExclusion)
      a.farmstead = rates_.farmsteadExclusion;
  }
  a.specials = town && section_ % 2 == 1;

  b.site.addr1 = location;
  b.site.city = Text(place.city);
  b.site.state = Text(place.state);
  b.site.zip = Text(place.zip);
  // Most owners get their bill at the property; some live elsewhere.
  if (!random_.chance(12) || b.landUse == QLatin1String("E")) {
    const QString name = b.owner.name, coOwner = b.owner.coOwner;
    b.owner = b.site;
    b.owner.name = name;
    b.owner.coOwner = coOwner;
    b.owner.zip2 = random_.chance(30) ? Digits(random_.between(1000, 9999), 4) : QString();
    if (random_.chance(5)) b.owner.addr2 = QStringLiteral("PO BOX %1").arg(random_.between(1, 600));
  } else {
    b.owner = mailingAddress(b.owner);
  }
  // Amounts are computed last, once the assessment and its exclusions are final.
  b.amounts = ComputeAmounts(rates_, a, taxable);
  return b;
}

void DistrictWriter::writeMaster(const Bill& b) {
  master_("District", rates_.district)("Ward", rates_.ward)("Control", b.control)("BillNo", b.billNo)("Map", b.map());
  PutMap(master_, b);
  PutOwner(master_, b.owner);
  PutProperty(master_, b, b.assessment);
  // Market values are written as 0.
  master_("MVLand", QVariant(0))("MVImpr", QVariant(0));
  PutAmounts(master_, b.assessment, b.amounts);
  master_("AdjFlag", b.adjFlag)("CPayFlag", b.payFlag[0])("TPayFlag", b.payFlag[1])("SPayFlag", b.payFlag[2]);
  master_("Pay1Flag", " ")("Pay2Flag", " ")("Pay3Flag", " ")("CAddrFlag", b.addrFlag)("BankFlag", " ")(
      "SecondNotice", " ")("Exempt", " ")("TaxYear", rates_.taxYear)("MapRef", b.mapRef)("Lot1", "")("Defaulted", "")(
      "MortgageCoID", "");
  master_.insert();
}

void DistrictWriter::writeAdjustment(const Bill& b, int adjNo, const QDate& date, const char* reason, const char* flag,
                                     const Assessment& a, const Amounts& m) {
  adjust_("Control", b.control)("BillNo", b.billNo)("AdjNo", adjNo)("Map", b.map());
  PutMap(adjust_, b);
  PutOwner(adjust_, b.owner);
  PutProperty(adjust_, b, a);
  PutAmounts(adjust_, a, m);
  // The adjustment row's MapRef and Lot1 are left empty.
  adjust_("AdjDate", IsoDate(date))("Reason", reason)("AdjFlag", flag)("MapRef", "")("Lot1", "");
  adjust_.insert();
}

void DistrictWriter::writeAddress(const Bill& b, int addrId, const QDate& date, const Owner& o, const QString& reason,
                                  bool reportable) {
  address_("Control", b.control)("BillNo", b.billNo)("AddrID", addrId);
  PutMap(address_, b);
  PutOwner(address_, o);
  // USPS is the opposite of Reportable.
  address_("ADate", IsoDate(date))("Reason", reason)("Reportable", reportable ? "1" : "0")("USPS",
                                                                                           reportable ? "0" : "1");
  address_.insert();
}

// A payment at discount of the county and municipal bills, and of the school
// bill when `school` is set. Discount columns hold the discount taken.
void DistrictWriter::writeReceipt(const PendingReceipt& p, int sequence) {
  const Bill& b = p.bill;
  receipt_("Control", b.control)("BillNo", b.billNo)("AdjNo", QVariant(0))(
      "Recnum", p.date.toString(QStringLiteral("yyyyMMdd")) + Digits(sequence, 4))("Name", b.owner.name);
  PutMap(receipt_, b);
  receipt_("RDate", IsoDate(p.date));
  for (const TaxItem& t : kTaxItems) {
    const ItemAmount& x = b.amounts.items[t.item];
    const bool paid = t.body != Body::School || p.school;
    // The discount column holds the discount amount minus the face, which is negative: a face of
    // 100.00 at factor 0.98 gives -2.00.
    receipt_(t.face, paid ? x.face : Money())(t.discount, paid ? x.discount - x.face : Money())(t.penalty, Money());
  }
  receipt_("Overage", Money())("Refund", Money())("Payor", b.owner.name)("PAddr1", b.owner.addr1)(
      "PAddr2", b.owner.addr2)("PCity", b.owner.city)("PState", b.owner.state)("PZipCode", b.owner.zip)("PZipCode2",
                                                                                                        b.owner.zip2);
  // Every seventh receipt is paid in cash. Others get a check number from 1000 to 8999: sequence 1
  // gives 1037.
  receipt_("Checknum", sequence % 7 == 0 ? QStringLiteral("CASH") : QString::number(1000 + (sequence * 37) % 8000));
  receipt_("CPayFlag", "D")("TPayFlag", "D")("SPayFlag", p.school ? "D" : " ");
  receipt_("CDisbNum", "      ")("TDisbNum", "      ")("SDisbNum", "      ");
  receipt_("Payment1", Money())("Payment2", Money())("Payment3", Money())("PenPayment1", Money())(
      "PenPayment2", Money())("PenPayment3", Money())("Pay1Flag", " ")("Pay2Flag", " ")("Pay3Flag", " ");
  receipt_.insert();
}

GeneratedDistrict DistrictWriter::write(int count) {
  GeneratedDistrict made;
  // How many bills of each kind; a district of a hundred bills or more has at
  // least one of each.
  auto share = [&](int perThousand) { return count >= 100 ? std::max(1, count * perThousand / 1000) : 0; };
  made.nonTaxable = share(3);
  made.added = share(2);
  const int regular = count - made.nonTaxable - made.added;
  made.receipts = std::min(share(50), 9998);
  made.exonerated = share(3);
  made.adjusted = share(10);
  made.addressChanged = share(10);

  // Kinds in map order: 'X', 'A' or a regular numbered bill.
  std::vector<char> kinds(size_t(count), 'N');
  std::fill_n(kinds.begin(), made.nonTaxable, 'X');
  std::fill_n(kinds.begin() + made.nonTaxable, made.added, 'A');
  // Shuffling spreads the exempt and added bills through the map order.
  random_.shuffle(kinds);
  // What happened to each regular bill during the year.
  std::vector<Fate> fates(size_t(regular), Fate::Plain);
  auto f = fates.begin();
  const int paidInFull = made.receipts * 2 / 3;
  f = std::fill_n(f, paidInFull, Fate::PaidInFull);
  f = std::fill_n(f, made.receipts - paidInFull, Fate::PaidCountyAndTwp);
  f = std::fill_n(f, made.exonerated, Fate::Exonerated);
  f = std::fill_n(f, made.adjusted, Fate::Adjusted);
  std::fill_n(f, made.addressChanged, Fate::AddressChanged);
  random_.shuffle(fates);

  // One section per 2000 bills plus two, kept within 1 to 99. Parcels per section is the
  // rounded-up share: 1000 bills give 2 sections of 500.
  sectionCount_ = std::clamp(count / 2000 + 2, 1, 99);
  parcelsPerSection_ = std::max(1, (count + sectionCount_ - 1) / sectionCount_);

  std::vector<PendingReceipt> receipts;
  int numbered = 0, added = 0, exempt = 0;
  // When the settings leave a date empty, 2019-03-01 and sixty days after it are used instead.
  const QDate yearStart = rates_.mailDate.isValid() ? rates_.mailDate : QDate(2019, 3, 1);
  const QDate discountEnd = rates_.discountDate.isValid() ? rates_.discountDate : yearStart.addDays(60);
  for (int i = 0; i < count; ++i) {
    const char kind = kinds[size_t(i)];
    QString billNo;
    // Exempt and added bills are numbered in their own series ("X0001", "A0001"). Regular numbers
    // are right-aligned in five spaces, such as "    7".
    if (kind == 'X')
      billNo = QStringLiteral("X") + Digits(++exempt, 4);
    else if (kind == 'A')
      billNo = QStringLiteral("A") + Digits(++added, 4);
    else
      billNo = QStringLiteral("%1").arg(++numbered, 5);
    Bill b = makeBill(i, billNo, kind != 'X');
    if (kind == 'A')
      adds_("Control", b.control)("BillNo", b.billNo)("AdjDate", IsoDate(dayBetween(yearStart, discountEnd)))(
          "Reason", random_.pick(kAddReasons))
          .insert();
    // Fates are taken in the order regular numbers are handed out.
    const Fate fate = kind == 'N' ? fates[size_t(numbered - 1)] : Fate::Plain;
    switch (fate) {
      case Fate::Plain: break;
      case Fate::PaidInFull:
      case Fate::PaidCountyAndTwp: {
        const bool school = fate == Fate::PaidInFull;
        b.payFlag = {QStringLiteral("D"), QStringLiteral("D"), school ? QStringLiteral("D") : QStringLiteral(" ")};
        // Payments fall from the day after mailing to the end of the discount period.
        receipts.push_back({dayBetween(yearStart.addDays(1), discountEnd), i, b, school});
        break;
      }
      case Fate::Exonerated: {
        b.adjFlag = QStringLiteral("A");
        b.payFlag = {QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("X")};
        const QDate date = dayBetween(yearStart, discountEnd);
        // The exoneration row is the bill after the change: nothing is due.
        writeAdjustment(b, 1, date, random_.pick(kExonerateReasons), "X", b.assessment, Amounts{});
        break;
      }
      case Fate::Adjusted: {
        b.adjFlag = QStringLiteral("A");
        // The adjustment rows work on a copy. The master row keeps the assessment and amounts as
        // first billed, while each adjustment row builds on the one before.
        Assessment a = b.assessment;
        QDate date = dayBetween(yearStart, discountEnd);
        const int changes = random_.between(1, 2);
        for (int n = 1; n <= changes; ++n) {
          const char* reason = random_.pick(kAdjustReasons);
          const bool lower = std::strcmp(reason, "NEW GARAGE") != 0 && std::strcmp(reason, "ADDITION TO DWELLING") != 0;
          a.impr = std::max(0, a.impr + (lower ? -1 : 1) * random_.between(10, 80) * 100);
          // Exclusions are dropped once the lowered total no longer exceeds them, so the school
          // face is not cut below zero.
          if (a.total() <= a.homestead + a.farmstead) a.homestead = a.farmstead = 0;
          writeAdjustment(b, n, date, reason, "A", a, ComputeAmounts(rates_, a, true));
          date = date.addDays(random_.between(5, 50));
        }
        break;
      }
      case Fate::AddressChanged: {
        b.addrFlag = QStringLiteral("A");
        QDate date = dayBetween(yearStart, discountEnd);
        // The new mailing address is not reportable. Half of these bills follow it with a sale to
        // a buyer at the property's own address, and that row is reportable.
        writeAddress(b, 1, date, mailingAddress(b.owner), QStringLiteral("NEW MAILING ADDRESS"), false);
        if (random_.chance(50)) {
          Owner buyer = b.site;
          buyer.name = makeOwner(false).name;
          const QDate sold = date.addDays(random_.between(10, 60));
          const QString deed = QStringLiteral("%1-%2").arg(random_.between(1600, 1690)).arg(random_.between(1, 600));
          writeAddress(b, 2, sold, buyer, QStringLiteral("PROPERTY SOLD - DEED ") + deed, true);
        }
        break;
      }
    }
    writeMaster(b);
  }

  // Receipts are numbered in the order they were posted.
  std::sort(receipts.begin(), receipts.end(), [](const PendingReceipt& x, const PendingReceipt& y) {
    // Ordered by date, then by map order for receipts of the same day, before numbers are given.
    return x.date != y.date ? x.date < y.date : x.order < y.order;
  });
  for (size_t i = 0; i < receipts.size(); ++i) writeReceipt(receipts[i], int(i) + 1);

  // Each counter is set to one past the last number used here, for the next receipt or added bill.
  db_.exec(QStringLiteral("UPDATE TCReceiptNum SET ReceiptNum = ?"), {made.receipts + 1});
  db_.exec(QStringLiteral("UPDATE TCBillNum SET BillNum = ?"), {made.added + 1});
  made.bills = count;
  return made;
}

}  // namespace

GeneratedDistrict GenerateDistrict(Db& db, int bills, quint32 seed) {
  // Bill counts outside 0 to kMaxGeneratedBills are refused before anything is written.
  if (bills < 0 || bills > kMaxGeneratedBills)
    throw std::invalid_argument("a generated district holds 0 to " + std::to_string(kMaxGeneratedBills) + " bills");
  // The reference rows, the deletions and every generated row go into one transaction, committed
  // only after write() returns.
  Transaction t(db);
  // The reference rows of the test district, without its bills and their history.
  db.execScript(SourceFileText(QStringLiteral("tests/support/district.sql")));
  // TCComments is emptied too, though the writer adds nothing to it.
  for (const char* table : {"TCMaster", "TCAdjust", "TCAdds", "TCAddress", "TCReceipt", "TCComments"})
    db.exec(QStringLiteral("DELETE FROM %1").arg(Text(table)));
  GeneratedDistrict made = DistrictWriter(db, seed).write(bills);
  t.commit();
  return made;
}

GeneratedDistrict GenerateDistrictFile(const QString& path, int bills, quint32 seed) {
  Db::create(path);
  Db db;
  QString error;
  // A file that cannot be opened throws DbError with the open's message and no SQL.
  if (!db.open(path, &error)) throw DbError(error, QString());
  return GenerateDistrict(db, bills, seed);
}
