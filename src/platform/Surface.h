#pragma once
#include <QColor>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QString>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A font as the drawing calls name it: "Arial", "Courier New", sizes in points.
struct SurfaceFont {
  QString name = QStringLiteral("Arial");
  double size = 10.0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  bool operator==(const SurfaceFont&) const = default;
};

enum class PageOrientation { Portrait, Landscape };

// Where a report stands at the beginning of one of its pages: what it needs to
// draw again from there (the bill the page begins with, the totals carried).
// Each report that can draw from any page start defines its own.
class PageStart {
 public:
  virtual ~PageStart() = default;
};

// The drawing surface every receipt, bill, notice and report draws on. All
// positions are in twips (1/1440 inch) from the top-left corner of the printable
// area. The print position (currentX, currentY) is the top-left corner of the
// next text. Text is measured the same way on every backend, so a page laid out
// on the recording surface of a test lands at the same places on paper and in
// the preview.
class Surface {
 public:
  virtual ~Surface() = default;

  // Print position.
  double currentX() const { return x_; }
  double currentY() const { return y_; }
  void setCurrentX(double x) { x_ = x; }
  void setCurrentY(double y) { y_ = y; }
  void moveTo(double x, double y) {
    x_ = x;
    y_ = y;
  }

  // A movable coordinate origin (the printer's scale left and scale top). Every
  // position of the drawing calls and the print position are measured from it:
  // with scale left -250 a text printed at X 500 lands 750 twips from the left
  // edge of the printable area. A bill printed with typed margins moves the
  // origin once; nothing that draws adds the margins itself. 0, 0 is the
  // printable area's own corner.
  void setScaleOrigin(double scaleLeft, double scaleTop) {
    scaleLeft_ = scaleLeft;
    scaleTop_ = scaleTop;
  }
  double scaleLeft() const { return scaleLeft_; }
  double scaleTop() const { return scaleTop_; }

  // Font and pen.
  const SurfaceFont& font() const { return font_; }
  void setFont(const SurfaceFont& f) { font_ = f; }
  void setFontName(const QString& name) { font_.name = name; }
  void setFontSize(double points) { font_.size = points; }
  void setBold(bool on) { font_.bold = on; }
  void setItalic(bool on) { font_.italic = on; }
  void setUnderline(bool on) { font_.underline = on; }
  void setStrikethrough(bool on) { font_.strikethrough = on; }
  // Transparent text does not blank what lies behind it; every backend draws
  // text transparently, the setting is kept for callers that set it.
  void setFontTransparent(bool on) { transparent_ = on; }
  bool fontTransparent() const { return transparent_; }
  QColor foreColor() const { return color_; }
  void setForeColor(const QColor& c) { color_ = c; }
  int drawWidth() const { return drawWidth_; }
  void setDrawWidth(int pixels) { drawWidth_ = pixels < 1 ? 1 : pixels; }

  // Text. print() draws at the print position and moves to x = 0 of the next
  // line; printKeep() draws and leaves the position just after the text on the
  // same line, for the next text to follow it.
  void print(const QString& text = QString());
  void printKeep(const QString& text);
  double textWidth(const QString& text) const;
  double textHeight(const QString& text = QStringLiteral("X")) const;

  // Graphics; coordinates in twips.
  void line(double x1, double y1, double x2, double y2);
  void box(double x1, double y1, double x2, double y2);
  void fillBox(double x1, double y1, double x2, double y2, const QColor& fill);
  void picture(const QImage& image, double x, double y, double width, double height);

  // Pages. A new page is started lazily by the next drawing call, so a new page
  // followed only by the end of the document never produces a blank sheet.
  void newPage();
  void endDoc();
  // Abandons the job instead of ending it: nothing drawn so far reaches the
  // printer and no PDF file stays. A run that meets an error after its job is
  // open calls this; drawing afterwards does nothing.
  void abortDoc();
  // A report that can draw again from the beginning of any of its pages hands
  // the surface the routine that does so, and marks where it stands just
  // before each page's heading. The preview then keeps a page index instead of
  // the pages and draws a page again when it is shown; other surfaces keep
  // neither, and a report builds no marks for them (wantsPageStarts() false).
  // The routine draws from the mark given on a surface whose page numbering
  // already stands at that page, as on the first run, progress not shown.
  using PageRedraw = std::function<void(Surface&, const PageStart&)>;
  virtual bool wantsPageStarts() const { return false; }
  virtual void setPageRedraw(PageRedraw) {}
  virtual void markPageStart(std::shared_ptr<const PageStart>) {}

  // The page number being drawn (1 on the first page), as a page heading prints it.
  int page() const { return std::max(1, pagesStarted_) + (pendingNewPage_ ? 1 : 0); }
  bool ended() const { return ended_; }
  // False once the job could not reach its printer (the printer could not be
  // opened, or the document not finished); the surface has then said so
  // itself. A run asks after endDoc() and neither reports success nor records
  // anything as printed when it is false. A job that drew nothing is ok.
  bool ok() const { return !failed_; }

  // Printable area in twips.
  virtual double pageWidth() const = 0;
  virtual double pageHeight() const = 0;
  // Orientation and paper size take effect for pages begun afterwards.
  virtual void setOrientation(PageOrientation o) { orientation_ = o; }
  PageOrientation orientation() const { return orientation_; }
  virtual void setPaperSize(int paperCode) { paperSize_ = paperCode; }
  int paperSize() const { return paperSize_; }
  // Asks for two-sided printing. A printer that cannot print both sides keeps
  // its own setting and answers false; the job prints on either way.
  virtual bool setDuplex(bool on) {
    duplex_ = on;
    return false;
  }
  bool duplexRequested() const { return duplex_; }

  // Measurement shared by every backend: the Qt font a SurfaceFont stands for,
  // sized so that one pixel is one twip.
  static QFont qtFont(const SurfaceFont& f);
  // The installed family a system font name resolves to ("Arial" -> Liberation Sans;
  // "Arial Bold" is the same family, drawn bold).
  static QString familyFor(const QString& name);

 protected:
  // Backend primitives. Text positions are the top-left corner of the text.
  virtual void beginPage(int pageNumber) = 0;
  virtual void drawText(double x, double y, const QString& text, const SurfaceFont& font, const QColor& color) = 0;
  virtual void drawLine(double x1, double y1, double x2, double y2, const QColor& color, int width) = 0;
  virtual void drawRect(double x1, double y1, double x2, double y2, const QColor& color, int width,
                        std::optional<QColor> fill) = 0;
  virtual void drawImage(const QImage& image, double x, double y, double width, double height) = 0;
  virtual void finish() = 0;
  // The backend's side of abortDoc(); by default the job simply ends.
  virtual void abandon() { finish(); }
  // Sets the page numbering as if `pagesBefore` pages had been drawn: the
  // next page begun after a newPage() is the one after them. A surface that
  // draws a report again from one of its pages starts so.
  void continueAfterPages(int pagesBefore) {
    pagesStarted_ = pagesBefore;
    pendingNewPage_ = false;
  }
  // Called once the job has ended through endDoc() and finish() has run.
  virtual void jobEnded() {}
  // A backend whose job failed says so once and calls this.
  void setFailed() { failed_ = true; }
  bool failed() const { return failed_; }

 private:
  bool ensurePage();  // false once the document has ended
  // The metrics of the current font. Building a font and its metrics costs
  // more than measuring a text, so the surface keeps those of the last few
  // fonts it measured with, keyed by every field of the font. Measurement
  // needs no paint device: the fonts are sized in pixels (one pixel is one
  // twip), which is the same on every device, so the metrics hold for any
  // printer or screen the surface draws on.
  // The widths of the texts last measured in each kept font are kept too: a
  // report measures a text to fit it into its column and again to print it,
  // and prints the same labels and blanks on every page. Amounts, dates and
  // counts are mostly texts not measured before: the advances of the figure
  // characters they are made of are kept (see textWidth).
  static constexpr size_t kFigureChars = 18;
  struct MeasuredFont {
    SurfaceFont font;
    QFontMetricsF metrics;
    QHash<QString, double> widths;
    std::array<double, kFigureChars> figureAdvances{};  // 0 until measured
  };
  MeasuredFont& measured() const;
  const QFontMetricsF& metrics() const { return measured().metrics; }
  mutable std::vector<MeasuredFont> measured_;  // most recently used first

  double x_ = 0;
  double y_ = 0;
  double scaleLeft_ = 0;
  double scaleTop_ = 0;
  SurfaceFont font_;
  bool transparent_ = true;
  QColor color_ = Qt::black;
  int drawWidth_ = 1;
  int pagesStarted_ = 0;
  bool pendingNewPage_ = false;
  bool ended_ = false;
  bool failed_ = false;
  PageOrientation orientation_ = PageOrientation::Portrait;
  int paperSize_ = 1;  // letter
  bool duplex_ = false;
};

// Keeps everything drawn, for tests: every text run with its page, position and
// font; lines; boxes; pictures; page count.
class RecordingSurface : public Surface {
 public:
  // A report of a whole district draws millions of runs; the text and the
  // font's name share the strings the drawing call was given.
  struct Text {
    int page;
    double x, y;
    QString text;
    SurfaceFont font;
    QColor color;
  };
  struct Line {
    int page;
    double x1, y1, x2, y2;
    int width;
  };
  struct Rect {
    int page;
    double x1, y1, x2, y2;
    std::optional<QColor> fill;
  };
  struct Image {
    int page;
    double x, y, width, height;
  };

  // Letter paper, portrait, with a quarter-inch unprintable margin.
  explicit RecordingSurface(double width = 11520, double height = 15120) : width_(width), height_(height) {}

  double pageWidth() const override { return orientation() == PageOrientation::Portrait ? width_ : height_; }
  double pageHeight() const override { return orientation() == PageOrientation::Portrait ? height_ : width_; }

  // A deque: a district's runs are added without moving those already kept.
  std::deque<Text> texts;
  std::vector<Line> lines;
  std::vector<Rect> rects;
  std::vector<Image> images;
  int pages = 0;
  bool finished = false;
  bool aborted = false;
  // Two-sided printing: whether this surface grants it (a test may refuse it).
  bool grantsDuplex = true;
  // False stands for a printer that cannot be opened: the first page fails,
  // nothing is recorded and the job is not ok().
  bool opens = true;
  bool setDuplex(bool on) override {
    Surface::setDuplex(on);
    return grantsDuplex;
  }

  // The first text run equal to (or, with contains, holding) the text.
  const Text* find(const QString& text, bool contains = false) const;
  // The runs of one page joined by newlines in drawing order.
  QString pageText(int page) const;
  // Every run joined by newlines.
  QString allText() const;

 protected:
  void beginPage(int pageNumber) override {
    if (!opens) setFailed();
    if (!failed()) pages = pageNumber;
  }
  void drawText(double x, double y, const QString& text, const SurfaceFont& font, const QColor& color) override {
    if (!failed()) texts.push_back({pages, x, y, text, font, color});
  }
  void drawLine(double x1, double y1, double x2, double y2, const QColor&, int width) override {
    if (!failed()) lines.push_back({pages, x1, y1, x2, y2, width});
  }
  void drawRect(double x1, double y1, double x2, double y2, const QColor&, int, std::optional<QColor> fill) override {
    if (!failed()) rects.push_back({pages, x1, y1, x2, y2, fill});
  }
  void drawImage(const QImage&, double x, double y, double w, double h) override {
    if (!failed()) images.push_back({pages, x, y, w, h});
  }
  void finish() override { finished = true; }
  void abandon() override { aborted = true; }

 private:
  double width_;
  double height_;
};
