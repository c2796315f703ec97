#pragma once
#include "core/Result.h"
#include "parties/PartyForms.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
namespace UiKit {
struct LabeledField;
}

// The add and edit form of a customer or a supplier: name, phone, address and
// balance, checked when save is pressed. The save books before the dialog
// closes; a refused save keeps it open with the reason and what was typed.
class PartyFormDialog : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        QString title, name, phone, address, balance, cancel, save;
    };
    using Save = std::function<Result<QString>(const PartyForms::Fields&)>;
    // saved runs after a booked save, with its success message.
    PartyFormDialog(PartyForms::Party party, const Texts& texts, const PartyForms::Fields& prefill, Save save,
                    std::function<void(const QString& message)> saved, QWidget* parent = nullptr);
    ~PartyFormDialog() override;

    PartyForms::Fields fields() const;
    void setFields(const PartyForms::Fields& fields);
    // The four messages under the fields.
    QStringList shownErrors() const;
    QString failure() const;
    QPushButton* saveButton() const { return m_save; }
    // What the save button does.
    void trySave();

protected:
    void showEvent(QShowEvent* event) override;

private:
    PartyForms::Party m_party;
    Save m_saveFn;
    std::function<void(const QString&)> m_saved;
    QList<UiKit::LabeledField*> m_fields;
    QLabel* m_failure;
    QPushButton* m_save;
};

// The customers' form: "Add New Customer" or "Update Customer"; the name
// falls back to initialName (the till passes what was searched).
class AddCustomerDialog : public PartyFormDialog {
    Q_OBJECT
public:
    // onSaved gets the stored customer, its id included.
    AddCustomerDialog(const std::optional<CustomerModel>& customer, const QString& initialName,
                      std::function<void(const CustomerModel&)> onSaved, QWidget* parent = nullptr);

private:
    AddCustomerDialog(const std::optional<CustomerModel>& customer, const QString& initialName,
                      std::function<void(const CustomerModel&)> onSaved, std::shared_ptr<CustomerModel> stored,
                      QWidget* parent);
};

namespace SupplierForm {
// The suppliers' add (no supplier) or edit form.
PartyFormDialog* create(const std::optional<SupplierModel>& existingSupplier, QWidget* parent);
} // namespace SupplierForm
