#pragma once
#include <QList>
#include <QString>

#include <functional>
#include <utility>

class QWidget;

// The modal "Print Options" dialog of the ledger pages: the report type and
// whether the filtered rows or the full ledger print. Each choice is handed
// over as it is made (the page keeps it even when the dialog is cancelled);
// true when "Print" closed the dialog.
namespace PrintOptionsDialog {

struct Choices {
    QList<std::pair<QString, QString>> reportTypes; // value, label
    QString reportType;
    QString printOption; // "filtered" or "full"
    std::function<void(const QString& type)> typeChosen;
    std::function<void(const QString& option)> optionChosen;
};

bool ask(QWidget* parent, const Choices& choices);

} // namespace PrintOptionsDialog
