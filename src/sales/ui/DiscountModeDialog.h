#pragma once
#include "sales/TillTypes.h"

#include <QDialog>

#include <functional>

class QButtonGroup;

// "Discount Settings": the scope (grand discount or per product) and the mode
// (fixed amount or percentage) of the till's discounts. A pick takes effect at
// once through its callback; "Close" only closes.
class DiscountModeDialog : public QDialog {
    Q_OBJECT
public:
    DiscountModeDialog(DiscountMode currentMode, DiscountScope currentScope,
                       std::function<void(DiscountMode)> onModeChanged,
                       std::function<void(DiscountScope)> onScopeChanged, QWidget* parent = nullptr);

    DiscountMode mode() const;
    DiscountScope scope() const;

private:
    QButtonGroup* m_scope;
    QButtonGroup* m_mode;
};
