/*
 * Asks for a phone number in a modal dialog and returns it as bare digits, or nothing when
 * dismissed. ask() runs the dialog; Send passes the typed text through digits(), which either
 * cleans it or gives the message to show. Only a number that passes closes the dialog as accepted,
 * so a caller of ask() need not check it again.
 */
#include "documents/WhatsAppNumberDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

WhatsAppNumberDialog::WhatsAppNumberDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Enter WhatsApp Number"));
    setMinimumWidth(360);
    auto* column = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Enter WhatsApp Number"), this);
    heading->setStyleSheet(QStringLiteral("font-size:16px; font-weight:bold;"));
    column->addWidget(heading);

    // A phone number reads left to right in every language, its "+" first.
    auto* numberRow = new QWidget(this);
    numberRow->setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(numberRow);
    row->setContentsMargins(0, 0, 0, 0);
    // The "+" is only a label: it is not part of the field's text, nor of the number returned.
    row->addWidget(new QLabel(QStringLiteral("+"), this));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("numberField"));
    m_field->setPlaceholderText(QStringLiteral("923001234567"));
    m_field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    row->addWidget(m_field, 1);
    column->addWidget(numberRow);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("numberMessage"));
    m_message->setStyleSheet(QStringLiteral("color:#D32F2F;"));
    m_message->setWordWrap(true);
    // Its two lines are kept from the start: a message never moves the buttons.
    m_message->setMinimumHeight(m_message->fontMetrics().lineSpacing() * 2);
    QSizePolicy keep = m_message->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_message->setSizePolicy(keep);
    m_message->hide();
    column->addWidget(m_message);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setFlat(true);
    auto* send = new QPushButton(QStringLiteral("Send"), this);
    send->setObjectName(QStringLiteral("sendButton"));
    // Enter in the number field presses Send.
    send->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(send);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(send, &QPushButton::clicked, this, &WhatsAppNumberDialog::send);
}

Result<QString> WhatsAppNumberDialog::digits(const QString& typed)
{
    QString number = typed;
    // Blanks and hyphens are dropped, so "92 300-1234567" becomes "923001234567". Other signs,
    // such as a typed "+" or a bracket, stay and fail the digit check below.
    number.remove(QRegularExpression(QStringLiteral("[\\s-]")));
    if (number.isEmpty())
        return Failure{QStringLiteral("Please enter a phone number")};
    // Anchored at both ends, so the whole text must be digits; [0-9] keeps out the digits of other
    // scripts.
    static const QRegularExpression allDigits(QStringLiteral("^[0-9]{7,15}$"));
    if (!allDigits.match(number).hasMatch())
        return Failure{QStringLiteral("Enter the number with its country code: 7 to 15 digits")};
    return number;
}

void WhatsAppNumberDialog::send()
{
    const Result<QString> number = digits(m_field->text());
    if (!number) {
        // The dialog stays open with the typed text untouched, so it can be corrected and sent
        // again.
        m_message->setText(number.error());
        m_message->show();
        return;
    }
    // Stored before accept(), which ends the exec() in ask(), where the number is then read.
    m_number = *number;
    accept();
}

std::optional<QString> WhatsAppNumberDialog::ask(QWidget* parent)
{
    WhatsAppNumberDialog dialog(parent);
    // Cancel, Escape and closing the window all end here, so an empty optional means the user
    // backed out, not that the number was wrong.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.number();
}
