/*
 * Turns a host message box style into a blocking QMessageBox and answers with the host's answer
 * code.
 */
#include "message_boxes.h"

#include <QMessageBox>

#include "host_services.h"

namespace gui {

int32_t AskPerson(int32_t style, const std::string& text, QWidget* parent) {
  const QString message = QString::fromStdString(text);
  if (style == kBoxQuestionYesNo) {
    auto answer = QMessageBox::question(parent, "Question", message,
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes ? kBoxAnswerYes : kBoxAnswerNo;
  }
  // Any style other than the two named shows an information box and answers OK.
  if (style == kBoxWarningOk)
    QMessageBox::warning(parent, "Warning", message);
  else
    QMessageBox::information(parent, "Message", message);
  return kBoxAnswerOk;
}

}  // namespace gui
