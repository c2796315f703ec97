#pragma once
#include <QString>

class QDialog;
class QWidget;

// A modal dialog over parent: a title, the content handed over, and one text
// button that closes it. It deletes itself when closed.
namespace ContentDialog {
QDialog* open(QWidget* parent, const QString& objectName, const QString& title, QWidget* content,
              const QString& closeText);
} // namespace ContentDialog
