#pragma once
#include <QByteArray>
#include <QString>

// E-mail with one attachment, handed to the system's mail submission program
// (`sendmail -t -oi`; the program is $TAXCOLL_SENDMAIL, default
// /usr/sbin/sendmail).
struct MailMessage {
  QString to;
  QString subject;
  QString body;
  QString attachmentPath;  // the file sent; its file name names the attachment
  QString from;            // optional; sendmail supplies the user's address when empty
};

// The MIME message (headers, text part, base64 attachment) as sent.
QByteArray BuildMimeMessage(const MailMessage& m, QString* error = nullptr);
// Sends the message. False with the reason when the attachment cannot be read,
// the program cannot be started, or it exits with an error.
bool SendMail(const MailMessage& m, QString* error = nullptr);
QString SendmailProgram();
