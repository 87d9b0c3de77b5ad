/*
 * Draws a receipt's surface calls into a PDF file in letter size, with no margins. The writer's
 * resolution is set to 1440 per inch, so surface coordinates in twips map one to one onto device
 * units. The painter starts on the first page, and finish closes it.
 */
#pragma once
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include "platform/Surface.h"

// A surface that writes a PDF, one twip a device pixel, for looking at a
// printed page during development.
class PdfSurface : public Surface {
 public:
  explicit PdfSurface(const QString& path) : writer_(path) {
    writer_.setPageSize(QPageSize(QPageSize::Letter));
    writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer_.setResolution(1440);
  }
  // 8.5 inches times 1440 is 12240; 11 inches times 1440 is 15840.
  double pageWidth() const override { return 12240; }
  double pageHeight() const override { return 15840; }

 protected:
  // Beginning the painter opens the first page, so only later pages call newPage.
  void beginPage(int page) override {
    if (page == 1)
      painter_.begin(&writer_);
    else
      writer_.newPage();
  }
  void drawText(double x, double y, const QString& text, const SurfaceFont& font, const QColor& color) override {
    const QFont f = qtFont(font);
    painter_.setFont(f);
    painter_.setPen(color);
    // The surface gives the text's top edge, while QPainter draws from the baseline, so the font's
    // ascent is added.
    painter_.drawText(QPointF(x, y + QFontMetricsF(f).ascent()), text);
  }
  void drawLine(double x1, double y1, double x2, double y2, const QColor& color, int width) override {
    // Each unit of width becomes 1440/300 = 4.8 twips of pen; a width of 2 draws 9.6.
    painter_.setPen(QPen(color, width * 1440.0 / 300.0));
    painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
  }
  void drawRect(double x1, double y1, double x2, double y2, const QColor& color, int width,
                std::optional<QColor> fill) override {
    painter_.setPen(QPen(color, width * 1440.0 / 300.0));
    // Without a fill an empty brush is set, so a brush left from an earlier filled rectangle is
    // not reused.
    painter_.setBrush(fill ? QBrush(*fill) : QBrush());
    painter_.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
  }
  void drawImage(const QImage& image, double x, double y, double w, double h) override {
    painter_.drawImage(QRectF(x, y, w, h), image);
  }
  void finish() override {
    // Ending only an active painter lets finish run even when no page was ever begun.
    if (painter_.isActive()) painter_.end();
  }

 private:
  QPdfWriter writer_;
  QPainter painter_;
};
