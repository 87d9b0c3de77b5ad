#include "bills/BillLayout.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <optional>

#include "bills/TaxBillData.h"
#include "core/Dates.h"
#include "platform/Surface.h"
#include "printing/PlacedText.h"
#include "core/PublicFunctions.h"
#include "printing/FixedText.h"

namespace BillLayout {

double WholeTwips(double twips) { return std::nearbyint(twips); }

void RightAt(Surface& s, double right, const QString& text) { s.setCurrentX(right - s.textWidth(text)); }

void CentreIn(Surface& s, double left, double right, const QString& text) {
  s.setCurrentX(left + ((right - left) - s.textWidth(text)) / 2);
}

QString MonthDay(const QDate& d) {
  return d.isValid() ? QLocale::c().toString(d, QStringLiteral("MMM dd")).toUpper() : QString();
}
QString Month3(const QDate& d) {
  return d.isValid() ? QLocale::c().toString(d, QStringLiteral("MMM")).toUpper() : QString();
}
QString LongDate(const QDate& d) {
  return d.isValid() ? QLocale::c().toString(d, QStringLiteral("MMMM d, yyyy")) : QString();
}
QDate DayBefore(const QDate& d) { return d.isValid() ? d.addDays(-1) : d; }
QDate DayAfter(const QDate& d) { return d.isValid() ? d.addDays(1) : d; }

QString MapPin(const QString& map) {
  return JoinFilled({map.mid(0, 5), map.mid(5, 3), map.mid(8, 5)}, QStringLiteral("-"));
}

CityLine CityLineOf(const Row& a) {
  return MailingCityLine(a.text(QStringLiteral("City")), a.text(QStringLiteral("State")),
                         a.text(QStringLiteral("ZipCode")), a.text(QStringLiteral("ZipCode2")));
}

QString CollectorLine(const Row& municipality) {
  return ProperCase(municipality.text(QStringLiteral("TwpBoro"))).trimmed() + QStringLiteral(" Tax Coll.");
}

double BillRightEdge(const Surface& s) { return std::min(11050.0, s.pageWidth() + s.scaleLeft()); }

namespace {

// A surface that draws nothing and keeps where its pieces would land, in the
// drawing's own coordinates.
class PieceSurface final : public Surface {
 public:
  PieceSurface(double width, double height, std::vector<QRectF>& pieces)
      : width_(width), height_(height), pieces_(pieces) {}
  double pageWidth() const override { return width_; }
  double pageHeight() const override { return height_; }

 protected:
  void beginPage(int) override {}
  // A text's ink: its leading and trailing blanks are not (the current font
  // is the one it is drawn in).
  void drawText(double x, double y, const QString& text, const SurfaceFont&, const QColor&) override {
    qsizetype first = 0;
    while (first < text.size() && text.at(first).isSpace()) ++first;
    qsizetype last = text.size();
    while (last > first && text.at(last - 1).isSpace()) --last;
    if (first == last) return;
    pieces_.emplace_back(x + textWidth(text.left(first)), y, textWidth(text.mid(first, last - first)), textHeight());
  }
  void drawLine(double x1, double y1, double x2, double y2, const QColor&, int) override { add(x1, y1, x2, y2); }
  void drawRect(double x1, double y1, double x2, double y2, const QColor&, int, std::optional<QColor>) override {
    add(x1, y1, x2, y2);
  }
  void drawImage(const QImage&, double x, double y, double width, double height) override {
    add(x, y, x + width, y + height);
  }
  void finish() override {}

 private:
  void add(double x1, double y1, double x2, double y2) {
    pieces_.push_back(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
  }
  double width_, height_;
  std::vector<QRectF>& pieces_;
};

}  // namespace

void Beside::note(const Surface& s, const std::function<void(Surface&)>& draw) {
  PieceSurface probe(s.pageWidth(), s.pageHeight(), pieces_);
  probe.setOrientation(s.orientation());
  probe.setFont(s.font());
  probe.moveTo(s.currentX(), s.currentY());
  draw(probe);
}

double Beside::room(const Surface& s, double x) const { return room(s, x, s.currentY()); }

double Beside::room(const Surface& s, double x, double top) const {
  const double bottom = top + s.textHeight();
  double room = edge_ - x;
  for (const QRectF& piece : pieces_)
    if (piece.left() > x && std::min(bottom, piece.bottom()) - std::max(top, piece.top()) > 1)
      room = std::min(room, ColumnRoom(s, x, piece.left()));
  return room;
}

void PrintFitted(Surface& s, double x, const QString& text, const Beside& beside) {
  const QString fitted = FitToWidth(s, text, beside.room(s, x));
  s.setCurrentX(x);
  s.print(fitted);
}

namespace {

// The room of a line at `x` beside what `beside` notes, and with
// `freeLineUnder` the room of the line under it.
QList<double> NameLineRooms(const Surface& s, double x, const Beside& beside, bool freeLineUnder) {
  QList<double> rooms = {beside.room(s, x)};
  if (freeLineUnder) rooms << beside.room(s, x, s.currentY() + s.textHeight());
  return rooms;
}

}  // namespace

void PrintNameLine(Surface& s, double x, const QString& text, const Beside& beside, bool freeLineUnder) {
  PrintNameLines(s, x, FitNameLine(s, {}, text, {}, NameLineRooms(s, x, beside, freeLineUnder)));
}

void PrintNameLine(Surface& s, double x, const CityLine& line, const Beside& beside, bool freeLineUnder) {
  PrintNameLines(s, x, FitNameLine(s, {}, line.city, line.stateAndZip, NameLineRooms(s, x, beside, freeLineUnder)));
}

void PrintMailingAddress(Surface& s, const Row& a, double x, bool keepHeight, const Beside& beside) {
  PrintNameLine(s, x, a.text(QStringLiteral("Name")).toUpper(), beside);
  int blank = 0;
  for (const char* column : {"Addr1", "Addr2"}) {
    const QString line = a.text(QString::fromLatin1(column));
    if (line.trimmed().isEmpty()) {
      ++blank;
      continue;
    }
    PrintNameLine(s, x, line, beside);
  }
  PrintNameLine(s, x, CityLineOf(a), beside, !keepHeight || blank > 0);
  if (!keepHeight) return;
  for (int i = 0; i <= blank; ++i) s.print();
}

void PrintBillDescription(Surface& s, const QString& text, double millsRight, const QString& rightOfIt) {
  const double edge = std::min(3500.0, millsRight - s.textWidth(rightOfIt) - 100);
  s.setCurrentX(500);
  s.printKeep(FitWordsToWidth(s, text, edge - 500));
}

bool LineMeetsText(double top, double height, double textTop, double textBottom) {
  return std::min(top + height, textBottom) - std::max(top, textTop) > 1;
}

bool LineMeetsBox(double top, double height, double boxTop, double boxBottom) {
  return std::min(top + height, boxBottom) - std::max(top, boxTop) > 0;
}

namespace {

// The smallest size the delinquency lines go down to for the room they need.
constexpr double kDelinquencyFloor = 7;

// An address of the delinquency lines in its parts: its street (parts
// between ", "), which gives way first, its city, which gives way next, and
// its state and ZIP code and the agency's telephone, which stay whole.
struct DelinquencyAddress {
  QString street, city, stateAndZip, phone;
  // The address with this street and city, as the lines print it.
  QString joined(const QString& withStreet, const QString& withCity) const {
    return JoinFilled({JoinFilled({withStreet, withCity, stateAndZip}, QStringLiteral(", ")), phone},
                      QStringLiteral("  "));
  }
};

// One text of the delinquency lines.
struct DelinquencyText {
  QString text;
  std::optional<DelinquencyAddress> address;
};

// Where a text too wide for `width` breaks: before the telephone number it
// ends with where its head fits, else after the last ", " that lets its head
// fit, else at the last such blank; 0 when it cannot break.
qsizetype BreakPoint(Surface& s, const QString& text, const QString& phone, double width) {
  const QString beforePhone = QStringLiteral("  ") + phone;
  if (!phone.isEmpty() && text.size() > beforePhone.size() && text.endsWith(beforePhone)) {
    const qsizetype end = text.size() - beforePhone.size();
    if (s.textWidth(text.left(end)) <= width) return end;
  }
  for (const QString& mark : {QStringLiteral(", "), QStringLiteral(" ")})
    for (qsizetype at = text.lastIndexOf(mark); at > 0; at = text.lastIndexOf(mark, at - 1)) {
      const qsizetype end = mark.size() == 2 ? at + 1 : at;
      if (s.textWidth(text.left(end)) <= width) return end;
    }
  return 0;
}

// The text in at most `most` lines, the n-th kept within widthOf(n); the last
// holds what is left, whatever its width.
template <typename Width>
QStringList Broken(Surface& s, const QString& text, const QString& phone, Width widthOf, qsizetype most) {
  QStringList lines;
  QString rest = text;
  while (lines.size() + 1 < most && s.textWidth(rest) > widthOf(lines.size())) {
    const qsizetype cut = BreakPoint(s, rest, phone, widthOf(lines.size()));
    if (cut <= 0) break;  // nothing to break at: the piece stays whole
    lines << rest.left(cut);
    rest = rest.mid(cut).trimmed();
  }
  lines << rest;
  return lines;
}

// Whether a kept piece of an address is a house number and nothing more.
bool BareNumber(const QString& piece) {
  bool figures = false;
  for (QChar c : piece) {
    if (c.isLetter()) return false;
    figures = figures || c.isDigit();
  }
  return figures;
}

// The shorter forms of a text, longest first, down to "": its first words,
// each ending before a blank, less the joining marks they would end with; a
// bare house number is no form of a street.
QStringList FirstWords(const QString& text) {
  QStringList forms;
  for (qsizetype end = text.lastIndexOf(QLatin1Char(' ')); end > 0; end = text.lastIndexOf(QLatin1Char(' '), end - 1)) {
    const QString words = text.left(ColumnCut(text, end));
    if (!words.isEmpty() && !BareNumber(words)) forms << words;
  }
  return forms << QString();
}

// The shorter forms of a street, longest first, down to "": its parts from
// the first, one part less each time (never ending on a bare house number),
// then the first part's first words.
QStringList ShorterStreets(const QString& street) {
  const QStringList parts = street.split(QStringLiteral(", "));
  QStringList forms;
  for (qsizetype kept = parts.size() - 1; kept >= 1; --kept)
    if (!BareNumber(parts[kept - 1])) forms << parts.first(kept).join(QStringLiteral(", "));
  return forms + FirstWords(parts.first());
}

// An address too long for its lines, laid over them with its street given
// way from its end, else its city cut after a whole word, the state, ZIP code
// and telephone whole, "..." where each cut is: the first such form that
// fits; nothing when none does.
template <typename Width>
std::optional<QStringList> AddressGivingWay(Surface& s, const DelinquencyAddress& a, Width widthOf, qsizetype most) {
  auto laid = [&](const QString& text) -> std::optional<QStringList> {
    QStringList lines = Broken(s, text, a.phone, widthOf, most);
    if (s.textWidth(lines.last()) <= widthOf(lines.size() - 1)) return lines;
    return std::nullopt;
  };
  for (const QString& street : ShorterStreets(a.street))
    if (auto lines = laid(a.joined(MarkedCut(street), a.city))) return lines;
  for (const QString& city : FirstWords(a.city))  // one mark for both where neither is left
    if (auto lines = laid(a.joined(MarkedCut({}), city.isEmpty() ? QString() : MarkedCut(city)))) return lines;
  return std::nullopt;
}

// A sentence's last line cut after its last whole word that fits `width`
// with the "..." that shows the cut.
QString SentenceGivingWay(Surface& s, const QString& line, double width) {
  const QString mark = MarkedCut({});
  return MarkedCut(FitWordsToWidth(s, line, width - s.textWidth(QLatin1Char(' ') + mark)));
}

// Where the lines of the delinquency lines start: each a line's height under
// the one before, from `from` on moved down by `shift` (the line there clear
// of the text beside it).
struct LineTops {
  double top = 0, height = 0;
  qsizetype from = -1;
  double shift = 0;
  double at(qsizetype line) const { return top + double(line) * height + (from >= 0 && line >= from ? shift : 0); }
};
// The lines from `top`, `height` high; `clearing`, the first that would start
// less than a line above the foot of the text beside them moved down to start
// there, and those after it with it; nothing when no line would.
std::optional<LineTops> TopsOf(double top, double height, const DelinquencyRoom& room, bool clearing) {
  LineTops tops{top, height};
  if (!clearing) return tops;
  if (!(room.besideFoot > top)) return std::nullopt;
  const double line = std::floor((room.besideFoot - top) / height);
  const double shift = room.besideFoot - tops.at(qsizetype(line));
  if (shift <= 1 || shift >= height - 1) return std::nullopt;
  tops.from = qsizetype(line);
  tops.shift = shift;
  return tops;
}

// The texts in the surface's font on lines from `tops`: each on lines of its
// own, the lines a text goes on to those the room leaves after one for each
// text still to come. Whole when every line fits and ends above the bottom. A
// text too long for its lines is cut: an address by AddressGivingWay, else its
// last line after its last whole word that fits.
struct DelinquencyLayout {
  QList<QStringList> lines;  // of each text
  bool whole = true;
  qsizetype kept = 0;  // characters printed of the texts (the marks of their cuts not counted)
};
DelinquencyLayout LaidOut(Surface& s, const QList<DelinquencyText>& texts, const LineTops& tops, double bottom,
                          const DelinquencyRoom& room) {
  DelinquencyLayout laid;
  const double height = tops.height;
  double fitting = std::floor((bottom - tops.top) / height + 1e-6);
  if (tops.from >= 0 && double(tops.from) < fitting)
    fitting = std::max(double(tops.from), std::floor((bottom - tops.top - tops.shift) / height + 1e-6));
  const bool bounded = std::isfinite(fitting);
  qsizetype left = bounded ? std::max(texts.size(), qsizetype(fitting)) : std::numeric_limits<qsizetype>::max() / 2;
  laid.whole = !bounded || fitting >= double(texts.size());
  qsizetype line = 0;  // of the first line of the text
  for (qsizetype i = 0; i < texts.size(); ++i) {
    const DelinquencyText& t = texts[i];
    auto widthOf = [&](qsizetype n) { return room.rightEdgeAt(tops.at(line + n), height) - 500; };
    const qsizetype most = left - (texts.size() - 1 - i);
    QStringList parts = Broken(s, t.text, t.address ? t.address->phone : QString(), widthOf, most);
    if (s.textWidth(parts.last()) > widthOf(parts.size() - 1)) {
      laid.whole = false;
      auto given = t.address ? AddressGivingWay(s, *t.address, widthOf, most) : std::nullopt;
      if (given)
        parts = *given;
      else
        parts.last() = SentenceGivingWay(s, parts.last(), widthOf(parts.size() - 1));
    }
    for (const QString& part : parts) laid.kept += part.size() - part.count(MarkedCut({})) * MarkedCut({}).size();
    laid.lines << parts;
    line += parts.size();
    left -= parts.size();
  }
  return laid;
}

// A layout of the texts, the size and the lines it is laid on.
struct DelinquencyChoice {
  DelinquencyLayout laid;
  double size = 0;
  LineTops tops;
};
// The first layout that prints every text whole: at the surface's size in the
// room from its top to its bottom, then from its highest top, then down to its
// lowest bottom, then from the highest top to the lowest bottom, in each the
// lines as they fall before the lines clear of the text beside them; then
// each a half point smaller down to the floor. Where none does, the one that
// keeps most.
DelinquencyChoice ChosenLayout(Surface& s, const QList<DelinquencyText>& texts, const DelinquencyRoom& room) {
  const SurfaceFont font = s.font();
  QList<std::pair<double, double>> spans = {{room.top, room.bottom}};  // top and bottom
  if (room.highestTop < room.top) spans.append({room.highestTop, room.bottom});
  if (room.lowestBottom > room.bottom) {
    spans.append({room.top, room.lowestBottom});
    if (room.highestTop < room.top) spans.append({room.highestTop, room.lowestBottom});
  }
  std::optional<DelinquencyChoice> most;
  for (double size = font.size; size >= kDelinquencyFloor - 1e-9; size -= 0.5)
    for (const auto& [top, bottom] : spans)
      for (bool clearing : {false, true}) {
        s.setFontSize(size);
        const std::optional<LineTops> tops = TopsOf(top, s.textHeight(), room, clearing);
        if (!tops) continue;
        DelinquencyChoice choice{LaidOut(s, texts, *tops, bottom, room), size, *tops};
        if (choice.laid.whole || !most || choice.laid.kept > most->laid.kept) most = std::move(choice);
        if (most->laid.whole) {
          s.setFont(font);
          return *most;
        }
      }
  s.setFont(font);
  return *most;
}

}  // namespace

void PrintDelinquencyLines(Surface& s, const TaxBillData& d, const QDate& last, const DelinquencyRoom& room) {
  const Row& c = d.county;
  auto t = [&c](const char* column) { return c.text(QString::fromLatin1(column)); };
  const QString after = QStringLiteral("On or after ") + ShowDate(DayAfter(last));
  QList<DelinquencyText> texts = {{QStringLiteral("Pay Tax Collector before ") + ShowDate(last), {}}};
  if (AgencyIsTaxClaimBureau(d)) {
    texts.append({after + QStringLiteral(", taxes are payable to Tax Claim Bureau,"), {}});
    texts.append({JoinFilled({t("Addr1"), t("Addr2"), PostalCityLine(t("City"), t("State"), t("ZipCode"), {})},
                             QStringLiteral(", ")),
                  DelinquencyAddress{JoinFilled({t("Addr1"), t("Addr2")}, QStringLiteral(", ")), t("City").trimmed(),
                                     PostalCityLine({}, t("State"), t("ZipCode"), {}), {}}});
  } else {
    const QString agency = t("CollectionName").trimmed();
    texts.append({after + QStringLiteral(", taxes are payable to") +
                      (agency.isEmpty() ? QString() : QLatin1Char(' ') + agency + QLatin1Char(',')),
                  {}});
    const QString phone = t("CollectionPhone").trimmed();
    const QString city =
        PostalCityLine(t("CollectionCity"), t("CollectionState"), t("CollectionZipCode"), t("CollectionZipCode2"));
    texts.append(
        {JoinFilled({JoinFilled({t("CollectionAddr1"), city}, QStringLiteral(", ")), phone}, QStringLiteral("  ")),
         DelinquencyAddress{
             t("CollectionAddr1").trimmed(), t("CollectionCity").trimmed(),
             PostalCityLine({}, t("CollectionState"), t("CollectionZipCode"), t("CollectionZipCode2")), phone}});
  }
  const SurfaceFont font = s.font();
  const DelinquencyChoice chosen = ChosenLayout(s, texts, room);
  s.setFontSize(chosen.size);
  s.setCurrentY(chosen.tops.top);
  qsizetype at = 0;
  for (const QStringList& lines : chosen.laid.lines)
    for (const QString& line : lines) {
      if (at++ == chosen.tops.from) s.setCurrentY(s.currentY() + chosen.tops.shift);
      s.setCurrentX(500);
      s.print(line);
    }
  s.setFont(font);
}

double OfficeHoursColumn(Surface& s, const TaxBillData& d) {
  const Row& m = d.millage;
  auto w = [&s](const QString& text) { return WholeTwips(s.textWidth(text.trimmed())); };
  double widest = std::max({w(m.text(QStringLiteral("Line1"))), w(CollectorLine(d.municipality)),
                            w(m.text(QStringLiteral("Line2"))), w(m.text(QStringLiteral("Line3")))});
  if (d.millageDistrictWard() == QLatin1String("250")) widest = std::max(widest, w(m.text(QStringLiteral("Line1A"))));
  double x = std::max(widest + 1000, 5000.0);
  if (x < 6000) {
    // Only when every office-hours line, set at 6100, still ends within the right edge.
    bool narrow = true;
    for (const char* column : {"Line4", "Line5", "Line6", "Line7"})
      narrow = narrow && w(m.text(QString::fromLatin1(column))) <= 11050 - 6100;
    if (narrow) x = 6000;
  }
  return std::min(x, OfficeHoursLimit(s, d));
}

double OfficeHoursLimit(Surface& s, const TaxBillData& d) {
  const Row& m = d.millage;
  const double edge = BillRightEdge(s);
  auto width = [&s](const QString& text) { return std::ceil(s.textWidth(text.trimmed())); };
  double limit = edge - width(QStringLiteral("Office Hours:"));
  auto keep = [&](double lineWidth) { limit = std::min(limit, edge - 100 - lineWidth); };
  // Office 290 sets Line4-Line7 in a column of their own, left of its second column.
  if (d.millageDistrictWard() != QLatin1String("290"))
    for (const char* column : {"Line4", "Line5", "Line6", "Line7"}) keep(width(m.text(QString::fromLatin1(column))));
  SurfaceFont font = s.font();
  font.bold = d.millageDistrictWard() == QLatin1String("130");
  for (const char* column : {"PLine1", "PLine2"})
    keep(std::ceil(TextWidthIn(s, font, m.text(QString::fromLatin1(column)).trimmed())));
  return std::max(limit, 5000.0);
}

void PrintAssessmentLines(Surface& s, const Row& amounts) {
  const qint64 assessed = amounts.integer(QStringLiteral("AssTotal"));
  const qint64 excluded =
      amounts.integer(QStringLiteral("HSExclusion")) + amounts.integer(QStringLiteral("FSExclusion"));
  const QString mask = QStringLiteral("###########0");
  auto line = [&s](const QString& label, const QString& figure) {
    s.setCurrentX(500);
    if (!label.isEmpty()) s.printKeep(label);
    s.setCurrentX(3000 - WholeTwips(s.textWidth(figure)));
    s.print(figure);
  };
  line(QStringLiteral("ASSESSED VALUE -"), FormatMask(Decimal::fromInt(assessed), mask));
  if (amounts.money(QStringLiteral("ExcFace")) > Money()) {
    line(QStringLiteral("ACT 1 EXCLUSION -"), FormatMask(Decimal::fromInt(-excluded), mask));
    s.setCurrentY(s.currentY() - 150);
    line(QString(), QStringLiteral("________"));
    line(QStringLiteral("ACT 1 ADJ. TOTAL -"), FormatMask(Decimal::fromInt(assessed - excluded), mask));
    s.setCurrentY(s.currentY() + 150);
  } else {
    for (int i = 0; i < 3; ++i) s.print();
  }
}

void PrintPostageBox(Surface& s, double left, double top, double width, const QStringList& lines, double textX) {
  s.setDrawWidth(5);
  s.line(left, top, left + width, top);
  s.line(left + width, top, left + width, top + 1150);
  s.line(left + width, top + 1150, left, top + 1150);
  s.line(left, top + 1150, left, top);
  s.setFont({QStringLiteral("ARIAL"), 9});
  s.print();
  for (const QString& text : lines) {
    s.setCurrentX(textX > 0 ? textX : left + WholeTwips((width - s.textWidth(text)) / 2));
    s.print(text);
  }
}

namespace {
QString MunicipalityText(const TaxBillData& d, const char* column) {
  return d.municipality.text(QString::fromLatin1(column));
}
}  // namespace

bool HoursLineCarriesLine1A(const TaxBillData& d) {
  return d.municipality.integer(QStringLiteral("SchoolID")) == 8 &&
         MunicipalityText(d, "District") != QLatin1String("55");
}
bool PrintsBarCode(const TaxBillData& d) {
  return HoursLineCarriesLine1A(d) || MunicipalityText(d, "District") == QLatin1String("13");
}
bool AgencyIsTaxClaimBureau(const TaxBillData& d) {
  return MunicipalityText(d, "CollectionAgency") == QLatin1String("T");
}
bool ExclusionApproved(const TaxBillData& d) { return d.amounts.text(QStringLiteral("HFFlag")) == QLatin1String("A"); }
bool HasAct1Exclusion(const TaxBillData& d) { return d.amounts.money(QStringLiteral("ExcFace")) > Money(); }
bool WithoutInstallments(const TaxBillData& d) {
  return !d.amounts.isNull(QStringLiteral("Payment1")) && d.amounts.money(QStringLiteral("Payment1")).isZero();
}
bool ShowsInstallmentOne(const TaxBillData& d) {
  return !d.amounts.isNull(QStringLiteral("Payment1")) && !d.amounts.money(QStringLiteral("Payment1")).isZero();
}
bool PenaltyOnInstallmentOne(const TaxBillData& d) {
  return d.bill.text(QStringLiteral("District")) == QLatin1String("51");
}

}  // namespace BillLayout
