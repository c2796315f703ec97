#pragma once
#include <QWidget>

class QPushButton;

// The till's save bar: "Save (Ctrl+S)" and "Save & Print (Ctrl+P)". It holds
// no sale: a press asks for the save, which the till's saver runs; while a
// save runs both buttons are off.
class SaleInvWidget : public QWidget {
    Q_OBJECT
public:
    explicit SaleInvWidget(QWidget* parent = nullptr);

    void setBusy(bool busy);
    QPushButton* saveButton() const { return m_save; }
    QPushButton* printButton() const { return m_print; }

signals:
    void saveRequested(bool print);

private:
    QPushButton* m_save;
    QPushButton* m_print;
};
