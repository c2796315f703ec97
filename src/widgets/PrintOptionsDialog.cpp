/*
 * Builds a modal dialog on the stack from the caller's choices and blocks until it closes. The
 * combo box and the radio buttons call back at once when the user picks something, while the two
 * push buttons only decide the returned result. The starting values trigger no callback: the radio
 * buttons are checked before they are connected, and the combo box reports only the user's own
 * activation.
 */
#include "widgets/PrintOptionsDialog.h"

#include "i18n/I18n.h"
#include "widgets/Theme.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace PrintOptionsDialog {

bool ask(QWidget* parent, const Choices& choices)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("printOptions"));
    dialog.setWindowTitle(tk("print_options"));
    dialog.setFixedWidth(400);
    dialog.setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    auto* v = new QVBoxLayout(&dialog);
    v->setContentsMargins(20, 16, 20, 16);
    v->setSpacing(12);
    auto* title = new QLabel(tk("print_options"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    v->addWidget(title);

    auto* typeRow = new QHBoxLayout;
    auto* typeLabel = new QLabel(tk("report_type_colon"));
    typeLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
    typeRow->addWidget(typeLabel);
    auto* type = new QComboBox;
    type->setObjectName(QStringLiteral("printReportType"));
    for (const auto& [value, label] : choices.reportTypes)
        type->addItem(label, value);
    // A type that is not in the list gives -1 here, which clears the selection instead of leaving
    // the first entry showing.
    type->setCurrentIndex(type->findData(choices.reportType));
    // Capturing choices by reference holds because exec() returns before ask() does, so the
    // caller's object outlives the dialog.
    QObject::connect(type, &QComboBox::activated, &dialog, [&choices, type](int index) {
        if (choices.typeChosen)
            choices.typeChosen(type->itemData(index).toString());
    });
    typeRow->addWidget(type, 1);
    v->addLayout(typeRow);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    v->addWidget(line);

    auto* group = new QButtonGroup(&dialog);
    const std::pair<QString, QString> options[] = {{QStringLiteral("filtered"), tk("print_filtered_data")},
                                                   {QStringLiteral("full"), tk("print_full_ledger")}};
    for (const auto& [value, text] : options) {
        auto* radio = new QRadioButton(text);
        radio->setObjectName(QStringLiteral("option_") + value);
        radio->setChecked(choices.printOption == value);
        // One click toggles two buttons, the old one off and the new one on. Testing `on` reports
        // just the new one: going from "filtered" to "full" passes "full" alone.
        QObject::connect(radio, &QRadioButton::toggled, &dialog, [&choices, value = value](bool on) {
            if (on && choices.optionChosen)
                choices.optionChosen(value);
        });
        group->addButton(radio);
        v->addWidget(radio);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(tk("cancel"));
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setFlat(true);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    buttons->addWidget(cancel);
    auto* print = new QPushButton(tk("print"));
    print->setObjectName(QStringLiteral("print"));
    print->setStyleSheet(Theme::accentButtonStyle());
    QObject::connect(print, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(print);
    v->addLayout(buttons);

    // Escape and the window's close button reject the dialog as "Cancel" does, so they give false
    // too.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace PrintOptionsDialog
