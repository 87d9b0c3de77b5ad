/*
 * Turns font names into installed families and twip-sized Qt fonts, and measures text through a
 * small most-recently-used list of per-font metrics, each with a cache of whole-text widths and of
 * figure-character advances. Every drawing call goes through ensurePage(), which begins a page
 * only when something is drawn and refuses once the document has ended. The call then shifts its
 * positions by the scale origin before handing them to the backend primitives. RecordingSurface's
 * queries walk the recorded text runs in drawing order.
 */
#include "platform/Surface.h"

#include <QFontDatabase>
#include <algorithm>
#include <span>

QString Surface::familyFor(const QString& name) {
  // The name is compared trimmed and lowercased; a name that matches nothing comes back as given,
  // untrimmed.
  const QString n = name.trimmed().toLower();
  if (n == "arial" || n == "arial bold" || n == "helvetica" || n == "ms sans serif")
    return QStringLiteral("Liberation Sans");
  if (n == "courier new" || n == "courier") return QStringLiteral("Liberation Mono");
  if (n == "times new roman") return QStringLiteral("Liberation Serif");
  if (n == "script mt bold") return QStringLiteral("Z003");
  return name;
}

QFont Surface::qtFont(const SurfaceFont& f) {
  QFont font(familyFor(f.name));
  // One pixel is one twip: a point is 20 twips.
  font.setPixelSize(std::max(1, int(f.size * 20.0 + 0.5)));
  // "Arial Bold" maps to the same family as Arial, so the name alone turns bold on.
  font.setBold(f.bold || f.name.trimmed().compare(QLatin1String("arial bold"), Qt::CaseInsensitive) == 0);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStrikeOut(f.strikethrough);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);
  return font;
}

Surface::MeasuredFont& Surface::measured() const {
  constexpr size_t kKept = 4;  // a report mixes two or three fonts
  // A hit needs every field of the font to be equal, not just its name.
  auto hit = std::find_if(measured_.begin(), measured_.end(), [&](const MeasuredFont& m) { return m.font == font_; });
  if (hit == measured_.end()) {
    // With four fonts already kept, the least recently used one at the back is dropped before the
    // new one goes in front.
    if (measured_.size() == kKept) measured_.pop_back();
    measured_.insert(measured_.begin(), MeasuredFont{font_, QFontMetricsF(qtFont(font_)), {}, {}});
  } else if (hit != measured_.begin()) {
    // Rotating moves the hit to the front and shifts the ones before it back by one, keeping the
    // list most recent first.
    std::rotate(measured_.begin(), hit, hit + 1);
  }
  return measured_.front();
}

namespace {

// A text made only of figures, separators and blanks is as wide as the sum of
// its characters' advances (the fonts are not kerned and join none of these
// characters).
constexpr QStringView kFigures = u"0123456789,.-$ /()";

// The width of `text` from the kept advances of its figure characters
// (measured the first time each is met); false when it holds another
// character.
bool FiguresWidth(std::span<double> advances, const QFontMetricsF& metrics, const QString& text, double* width) {
  double sum = 0;
  for (const QChar c : text) {
    // Non-ASCII characters are never figures; the index into kFigures also picks the slot in
    // advances.
    const qsizetype at = c.unicode() < 128 ? kFigures.indexOf(c) : -1;
    if (at < 0) return false;
    double& advance = advances[size_t(at)];
    // An advance of 0 means not yet measured, so each figure is measured once per kept font.
    if (advance == 0) advance = metrics.horizontalAdvance(QString(c));
    sum += advance;
  }
  *width = sum;
  return true;
}

}  // namespace

double Surface::textWidth(const QString& text) const {
  constexpr qsizetype kKeptWidths = 4096;  // a page or two of a report's texts
  MeasuredFont& m = measured();
  static_assert(kFigures.size() == kFigureChars);
  // Figure-only text skips the hash; an empty text also returns here, with width 0.
  if (double width = 0; FiguresWidth(m.figureAdvances, m.metrics, text, &width)) return width;
  if (const auto kept = m.widths.constFind(text); kept != m.widths.cend()) return *kept;
  // A full hash is emptied all at once rather than losing single entries.
  if (m.widths.size() >= kKeptWidths) m.widths.clear();
  const double width = m.metrics.horizontalAdvance(text);
  m.widths.insert(text, width);
  return width;
}

double Surface::textHeight(const QString&) const { return metrics().height(); }

bool Surface::ensurePage() {
  if (ended_) return false;
  // Pages are numbered from 1 by the count of pages begun.
  if (pagesStarted_ == 0 || pendingNewPage_) {
    pendingNewPage_ = false;
    ++pagesStarted_;
    beginPage(pagesStarted_);
  }
  return true;
}

void Surface::print(const QString& text) {
  if (!text.isEmpty()) {
    // Empty text starts no page, yet the position still drops by one line height.
    if (ensurePage()) drawText(x_ - scaleLeft_, y_ - scaleTop_, text, font_, color_);
  }
  x_ = 0;
  y_ += textHeight(text);
}

void Surface::printKeep(const QString& text) {
  if (!text.isEmpty()) {
    if (ensurePage()) drawText(x_ - scaleLeft_, y_ - scaleTop_, text, font_, color_);
  }
  x_ += textWidth(text);
}

void Surface::line(double x1, double y1, double x2, double y2) {
  if (ensurePage()) drawLine(x1 - scaleLeft_, y1 - scaleTop_, x2 - scaleLeft_, y2 - scaleTop_, color_, drawWidth_);
  // The print position ends at the line's end point, in origin-relative coordinates.
  x_ = x2;
  y_ = y2;
}

void Surface::box(double x1, double y1, double x2, double y2) {
  if (ensurePage())
    drawRect(x1 - scaleLeft_, y1 - scaleTop_, x2 - scaleLeft_, y2 - scaleTop_, color_, drawWidth_, std::nullopt);
  x_ = x2;
  y_ = y2;
}

void Surface::fillBox(double x1, double y1, double x2, double y2, const QColor& fill) {
  if (ensurePage())
    drawRect(x1 - scaleLeft_, y1 - scaleTop_, x2 - scaleLeft_, y2 - scaleTop_, color_, drawWidth_, fill);
  x_ = x2;
  y_ = y2;
}

void Surface::picture(const QImage& image, double x, double y, double width, double height) {
  // Unlike the other drawing calls, a picture leaves the print position where it was.
  if (ensurePage()) drawImage(image, x - scaleLeft_, y - scaleTop_, width, height);
}

void Surface::newPage() {
  if (ended_) return;
  // Beginning page 1 here means the page begun after the pending break is numbered 2.
  if (pagesStarted_ == 0) ensurePage();  // the first page, even when still blank
  pendingNewPage_ = true;
  x_ = 0;
  y_ = 0;
}

void Surface::endDoc() {
  if (ended_) return;
  // Clearing the pending break keeps a trailing newPage() from adding a blank page; later calls
  // return early.
  pendingNewPage_ = false;
  ended_ = true;
  finish();
  jobEnded();
}

void Surface::abortDoc() {
  if (ended_) return;
  pendingNewPage_ = false;
  ended_ = true;
  // jobEnded() runs only on endDoc(), never on an abort.
  abandon();
}

const RecordingSurface::Text* RecordingSurface::find(const QString& text, bool contains) const {
  for (const auto& t : texts)
    if (contains ? t.text.contains(text) : t.text == text) return &t;
  return nullptr;
}

QString RecordingSurface::pageText(int page) const {
  QStringList parts;
  for (const auto& t : texts)
    if (t.page == page) parts << t.text;
  // A page with no runs gives an empty string.
  return parts.join('\n');
}

QString RecordingSurface::allText() const {
  QStringList parts;
  for (const auto& t : texts) parts << t.text;
  return parts.join('\n');
}
