/*
 * Wraps a widget made by the caller in a titled dialog and shows it without waiting for it to
 * close. The returned pointer is good only until the dialog closes, as closing deletes it.
 */
#include "widgets/ContentDialog.h"

#include "widgets/Theme.h"
#include "widgets/UiKit.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ContentDialog {

QDialog* open(QWidget* parent, const QString& objectName, const QString& title, QWidget* content,
              const QString& closeText)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->setWindowTitle(title);
    dialog->setMaximumWidth(600);
    dialog->setMinimumWidth(360);
    auto* v = new QVBoxLayout(dialog);
    v->setContentsMargins(24, 20, 24, 16);
    v->setSpacing(16);
    auto* heading = new QLabel(title, dialog);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    v->addWidget(heading);
    // The dialog owns the content from here on and deletes it with itself, so the caller must not
    // reuse or delete it afterwards.
    content->setParent(dialog);
    v->addWidget(content);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // The button is made without a parent; adding its row to the dialog's layout below gives it
    // one.
    QPushButton* close = UiKit::textButton(closeText, Theme::accent);
    close->setObjectName(QStringLiteral("closeButton"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(close);
    v->addLayout(row);
    // open() returns at once and blocks only the parent's window.
    dialog->open();
    return dialog;
}

} // namespace ContentDialog
