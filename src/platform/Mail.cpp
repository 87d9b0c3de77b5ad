/*
 * Turns a MailMessage into a multipart MIME message and pipes it to a sendmail-style program.
 * BuildMimeMessage reads the optional attachment, then writes the headers, a UTF-8 text part and,
 * where there is an attachment, a base64 part, each opened by a random boundary. SendMail feeds
 * that text on the program's standard input, with `-t` so recipients come from the To header and
 * `-oi` so a lone dot does not end the input. A failed start, a timeout or a nonzero exit becomes
 * the error text.
 */
#include "platform/Mail.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

namespace {

// A header value; non-ASCII text is sent as an encoded word.
QByteArray headerText(const QString& s) {
  // Any code point above 126 (an "é", say) sends the whole value as one base64 encoded word;
  // otherwise its bytes go as Latin-1, unchanged.
  bool ascii = true;
  for (QChar c : s)
    if (c.unicode() > 126) ascii = false;
  if (ascii) return s.toLatin1();
  return "=?UTF-8?B?" + s.toUtf8().toBase64() + "?=";
}

QByteArray wrapBase64(const QByteArray& data) {
  QByteArray b = data.toBase64(), out;
  // Base64 lines are cut at 76 characters: 100 bytes give 136 characters, sent as lines of 76 and
  // 60, each ending in CRLF.
  for (qsizetype i = 0; i < b.size(); i += 76) out += b.mid(i, 76) + "\r\n";
  return out;
}

}  // namespace

QString SendmailProgram() {
  QString p = qEnvironmentVariable("TAXCOLL_SENDMAIL");
  return p.isEmpty() ? QStringLiteral("/usr/sbin/sendmail") : p;
}

QByteArray BuildMimeMessage(const MailMessage& m, QString* error) {
  QByteArray attachment;
  QString name;
  if (!m.attachmentPath.isEmpty()) {
    QFile f(m.attachmentPath);
    if (!f.open(QIODevice::ReadOnly)) {
      if (error) *error = QStringLiteral("Cannot read %1.").arg(m.attachmentPath);
      return {};
    }
    attachment = f.readAll();
    name = QFileInfo(m.attachmentPath).fileName();
  }
  // A fresh UUID for each message keeps the boundary from turning up in the body or the
  // attachment.
  const QByteArray boundary = "=_taxcoll_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
  QByteArray out;
  if (!m.from.isEmpty()) out += "From: " + headerText(m.from) + "\r\n";
  out += "To: " + headerText(m.to) + "\r\n";
  out += "Subject: " + headerText(m.subject) + "\r\n";
  out += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "--" + boundary + "\r\n";
  out += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
  out += m.body.toUtf8() + "\r\n";
  if (!name.isEmpty()) {
    out += "--" + boundary + "\r\n";
    out += "Content-Type: application/octet-stream; name=\"" + headerText(name) + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; filename=\"" + headerText(name) + "\"\r\n\r\n";
    out += wrapBase64(attachment);
  }
  out += "--" + boundary + "--\r\n";
  return out;
}

bool SendMail(const MailMessage& m, QString* error) {
  QByteArray message = BuildMimeMessage(m, error);
  // An empty message means the attachment could not be read, and `error` is already set.
  if (message.isEmpty()) return false;
  QProcess p;
  p.start(SendmailProgram(), {QStringLiteral("-t"), QStringLiteral("-oi")});
  if (!p.waitForStarted(10000)) {
    if (error) *error = QStringLiteral("The mail program %1 could not be started.").arg(SendmailProgram());
    return false;
  }
  p.write(message);
  // Closing the input tells the program the message has ended; without it, waitForFinished would
  // run to its 60-second limit.
  p.closeWriteChannel();
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    if (error) {
      // The program's own words on standard error are preferred. Otherwise the exit code is given,
      // or -1 where the program did not exit normally.
      const QString said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
      *error = said.isEmpty() ? QStringLiteral("The mail program %1 ended with code %2.")
                                    .arg(SendmailProgram())
                                    .arg(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1)
                              : QStringLiteral("The mail program failed: %1").arg(said);
    }
    return false;
  }
  return true;
}
