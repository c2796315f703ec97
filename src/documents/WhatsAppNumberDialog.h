#pragma once
#include "core/Result.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

// Asks for the WhatsApp number an invoice goes to. "Send" closes it only with
// a number that reads as one; otherwise it says why and stays open.
class WhatsAppNumberDialog : public QDialog {
    Q_OBJECT
public:
    explicit WhatsAppNumberDialog(QWidget* parent = nullptr);

    // The digits of the number typed once "Send" accepted it.
    QString number() const { return m_number; }

    // Blanks and dashes dropped, then 7 to 15 digits.
    static Result<QString> digits(const QString& typed);
    // Runs the dialog; the number, or nothing when it was cancelled.
    static std::optional<QString> ask(QWidget* parent);

private:
    void send();

    QLineEdit* m_field;
    QLabel* m_message;
    QString m_number;
};
