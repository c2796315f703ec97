#pragma once
#include "core/Result.h"
#include "products/ProductsModel.h"
#include "products/UnitModel.h"
#include "widgets/Icons.h"
#include "widgets/UiKit.h"

#include <QDialog>
#include <QList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QAbstractItemView;
class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;
class UnitController;

// The eleven fields of a product as the product form and the quick add-product
// dialog show them: the live margin, the "Generate" button of the item code,
// the unit field with its suggestions, the checks run on saving, and the
// Enter key moving from field to field and on to the save button.
class ProductFieldsForm : public QWidget {
    Q_OBJECT
public:
    enum Field {
        Name, ItemCode, Brand, Category, Manufacturer, PurchasePrice, SalePrice, Margin, Quantity, LowAlert, Unit,
        FieldCount
    };

    // generateCode gives the text "Generate" puts into the item code.
    explicit ProductFieldsForm(std::function<QString()> generateCode, QWidget* parent = nullptr);

    QLineEdit* field(Field f) const { return m_fields[size_t(f)].edit; }
    QString text(Field f) const;
    void setText(Field f, const QString& text);
    QPushButton* generateButton() const { return m_generate; }

    // A product of the signed-in user's branch dated today, with the texts of
    // the name, brand, category, manufacturer, prices, margin, alert level
    // and unit as the forms read them; id, item code, stock and server id are
    // the caller's.
    ProductsModel productFields() const;

    // Runs the checks of "Product Name" and "Low Quantity Alert" and shows their
    // messages under the fields; true when both pass.
    bool validate();
    // The message shown under a field ("" when none).
    QString error(Field f) const;

    // The end of the Enter chain (the save button).
    void setSaveButton(QPushButton* button) { m_save = button; }

    // Units on offer: the units controller's list (its search query cleared),
    // with the product's unit, when given, chosen and shown.
    void loadUnits(UnitController* units, const QString& productUnit = {});
    // The unit suggestions for the current unit text, in order.
    QStringList unitSuggestions() const;
    std::optional<UnitModel> selectedUnit() const { return m_selected; }
    // The floating list of suggestions under the unit field.
    QAbstractItemView* unitPopup() const;
    // Chooses a suggestion, as a click on it does.
    void chooseUnit(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* wrap(Field f, const QString& label, Icons::Kind icon, const QString& hint = {});
    void recomputeMargin();
    void unitTextChanged(const QString& text);
    void refreshSuggestions();
    void focusNext(Field from);

    std::array<UiKit::LabeledField, FieldCount> m_fields {};
    std::function<QString()> m_generateCode;
    QPushButton* m_generate = nullptr;
    QPushButton* m_save = nullptr;
    UnitController* m_units = nullptr;
    QList<UnitModel> m_unitList;
    std::optional<UnitModel> m_selected;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_suggestions = nullptr;
    bool m_filling = false;
};

// The frame both product dialogs share: a card at most 800 px wide whose
// content scrolls when the window is low, a title with a close button, the
// fields, a line for a failed save, and the button row. A click outside does
// not close it.
class ProductDialogBase : public QDialog {
    Q_OBJECT
public:
    ProductFieldsForm* form() const { return m_form; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    // The reason the last save failed ("" when none).
    QString saveError() const;

    // Checks the fields and writes; closes only once the write succeeded.
    bool save();

protected:
    ProductDialogBase(const QString& title, const QString& saveText, std::function<QString()> generateCode,
                      QWidget* parent);
    // Writes the product; the reason when nothing was stored.
    virtual Outcome commit() = 0;
    // The row of buttons, to put a button in front of Cancel.
    void addLeadingButton(QPushButton* button);
    void showEvent(QShowEvent* event) override;

private:
    ProductFieldsForm* m_form;
    QLabel* m_saveError;
    QPushButton* m_save;
    QPushButton* m_cancel;
    QWidget* m_buttonRow;
    bool m_saved = false;
};
