/*
 * Draws the office logo into an image of any requested size, and keeps a frameless widget filling
 * the main window's work area with that logo. The constructor draws a small logo once, at a fixed
 * twip size, and sets up a large label. It then fits the widget and the large label to the work
 * area and watches the work area. Each resize of the work area goes through fitWorkArea, which
 * redraws the large logo at the new size rather than stretching the old pixmap.
 */
#include "shell/frmLogo.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "shell/Form.h"

QImage DrawLogo(QSize size) {
  // The 1 x 1 floor keeps the image valid when the work area has no size yet, as 0 x 0 before
  // layout.
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  const double w = image.width();
  const double h = image.height();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  QLinearGradient sky(0, 0, 0, h);
  sky.setColorAt(0, QColor(18, 44, 84));
  sky.setColorAt(1, QColor(52, 96, 150));
  p.fillRect(image.rect(), sky);

  // The keystone of the commonwealth, in gold.
  const double unit = std::min(w / 8.0, h / 5.0);
  // With unit the smaller of w/8 and h/5 (800 x 500 gives 100), the keystone is 2.2 units wide and
  // 2 tall around a centre at 36% of the height. That leaves the title at 1.2 units and the
  // subtitle at 2.05 units below the centre, inside the image.
  const QPointF c(w / 2, h * 0.36);
  QPainterPath keystone;
  keystone.moveTo(c.x() - unit * 1.1, c.y() - unit * 1.0);
  keystone.lineTo(c.x() + unit * 1.1, c.y() - unit * 1.0);
  keystone.lineTo(c.x() + unit * 0.95, c.y() - unit * 0.75);
  keystone.lineTo(c.x() + unit * 0.75, c.y() + unit * 1.0);
  keystone.lineTo(c.x() - unit * 0.75, c.y() + unit * 1.0);
  keystone.lineTo(c.x() - unit * 0.95, c.y() - unit * 0.75);
  keystone.closeSubpath();
  QLinearGradient gold(c.x(), c.y() - unit, c.x(), c.y() + unit);
  gold.setColorAt(0, QColor(246, 214, 120));
  gold.setColorAt(1, QColor(196, 150, 48));
  // The outline scales with the logo but never drops below one pixel.
  p.setPen(QPen(QColor(120, 88, 20), std::max(1.0, unit / 25)));
  p.setBrush(gold);
  p.drawPath(keystone);

  QFont initials(QStringLiteral("Liberation Serif"));
  initials.setBold(true);
  // The floor of 1 keeps the pixel size positive for very small images, since QFont does not
  // accept a pixel size below 1.
  initials.setPixelSize(std::max(1, int(unit * 0.8)));
  p.setFont(initials);
  p.setPen(QColor(18, 44, 84));
  p.drawText(QRectF(c.x() - unit, c.y() - unit * 0.8, unit * 2, unit * 1.6), Qt::AlignCenter, QStringLiteral("MC"));

  QFont title(QStringLiteral("Liberation Serif"));
  title.setBold(true);
  title.setPixelSize(std::max(1, int(unit * 0.62)));
  p.setFont(title);
  p.setPen(QColor(250, 246, 232));
  p.drawText(QRectF(0, c.y() + unit * 1.2, w, unit * 0.9), Qt::AlignCenter, QStringLiteral("Marrowdale County"));
  QFont subtitle(QStringLiteral("Liberation Sans"));
  subtitle.setPixelSize(std::max(1, int(unit * 0.36)));
  subtitle.setLetterSpacing(QFont::PercentageSpacing, 115);
  p.setFont(subtitle);
  p.setPen(QColor(232, 208, 140));
  p.drawText(QRectF(0, c.y() + unit * 2.05, w, unit * 0.6), Qt::AlignCenter, QStringLiteral("TAX COLLECTOR SYSTEM"));
  return image;
}

frmLogo::frmLogo(QWidget* workArea) : QWidget(workArea) {
  setObjectName(QStringLiteral("frmLogo"));
  // The small logo lies under the large one, which covers the whole window.
  imgLogo = new QLabel(this);
  imgLogo->setObjectName(QStringLiteral("imgLogo"));
  imgLogo->setScaledContents(true);
  imgLogo->setGeometry(Form::Twips(0, 0, 3000, 2250));
  imgLogo->setPixmap(QPixmap::fromImage(DrawLogo(imgLogo->size())));
  imgLogoLarge = new QLabel(this);
  imgLogoLarge->setObjectName(QStringLiteral("imgLogoLarge"));
  imgLogoLarge->setScaledContents(true);
  // Runs before the filter is installed so the widget starts at the work area's size. The large
  // pixmap is still null here, so the early return in fitWorkArea cannot skip this first draw.
  fitWorkArea();
  workArea->installEventFilter(this);
}

void frmLogo::fitWorkArea() {
  const QSize size = parentWidget()->size();
  // Redrawing is skipped only when the size already matches and a large logo exists.
  if (size == this->size() && !imgLogoLarge->pixmap().isNull()) return;
  imgLogoLarge->setGeometry(0, 0, size.width(), size.height());
  imgLogoLarge->setPixmap(QPixmap::fromImage(DrawLogo(size)));
  setGeometry(0, 0, size.width(), size.height());
}

bool frmLogo::eventFilter(QObject* watched, QEvent* event) {
  // Returning false lets the resize still reach the work area itself.
  if (watched == parentWidget() && event->type() == QEvent::Resize) fitWorkArea();
  return false;
}
