/*
 * Builds one four-field form and runs its save cycle for both customers and suppliers. The base
 * dialog knows nothing of storage: it reads the fields, has PartyForms check them, and hands them
 * to the save function it was given, closing only when that succeeds. Suppliers use the base class
 * directly, with a callback that receives the success message. Customers use a subclass that
 * leaves this callback empty and acts on the accepted signal instead, because its caller wants the
 * stored customer and not a text.
 */
#include "parties/ui/PartyFormDialog.h"

#include "i18n/I18n.h"
#include "widgets/DialogFrame.h"
#include "widgets/FieldFocus.h"
#include "widgets/FormKeys.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"
#include "widgets/UiKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// save is called without a check and so must be set; saved may be empty.
PartyFormDialog::PartyFormDialog(PartyForms::Party party, const Texts& texts, const PartyForms::Fields& prefill,
                                 Save save, std::function<void(const QString&)> saved, QWidget* parent)
    : QDialog(parent)
    , m_party(party)
    , m_saveFn(std::move(save))
    , m_saved(std::move(saved))
{
    setObjectName(QStringLiteral("partyForm"));
    setWindowTitle(texts.title);
    setModal(true);
    setMaximumWidth(600);
    setMinimumWidth(480);
    const DialogFrame::Parts frame = DialogFrame::make(this);
    // layout() is null until the dialog has a layout, so the frame has to be made before this
    // line.
    layout()->setContentsMargins(24, 20, 24, 20);
    auto* v = new QVBoxLayout(frame.body);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(UiKit::dialogTitleRow(texts.title, this));
    // This order fixes the indexes in m_fields: 0 name, 1 phone, 2 address, 3 balance. fields(),
    // setFields(), the error list in trySave() and the last() call for the balance below all rely
    // on it.
    const QList<std::pair<QString, Icons::Kind>> labels = {{texts.name, Icons::Kind::Person},
                                                           {texts.phone, Icons::Kind::Info},
                                                           {texts.address, Icons::Kind::Store},
                                                           {texts.balance, Icons::Kind::Payments}};
    for (const auto& [label, icon] : labels) {
        m_fields << new UiKit::LabeledField(UiKit::labeledField(label, icon));
        v->addWidget(m_fields.last()->holder);
    }
    v->addStretch(1);
    FieldFocus::selectsNumbers({m_fields.last()->edit}); // the balance
    m_failure = UiKit::failureLine();
    frame.foot->addWidget(m_failure);
    QHBoxLayout* buttons = frame.buttons;
    buttons->addStretch(1);
    QPushButton* cancel = UiKit::textButton(texts.cancel, party == PartyForms::Party::Supplier ? Theme::danger : Theme::muted);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    m_save = UiKit::accentButton(texts.save);
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QPushButton::clicked, this, &PartyFormDialog::trySave);
    buttons->addWidget(m_save);

    // Enter moves down the form; from the last field to the save button.
    QList<QWidget*> chain;
    for (const UiKit::LabeledField* f : m_fields)
        chain << f->edit;
    FormKeys::walk(this, chain, m_save);
    // Comes last because it writes into the edits created above.
    setFields(prefill);
}

PartyFormDialog::~PartyFormDialog()
{
    // The list holds raw pointers made with new in the constructor, and QList does not delete what
    // they point to.
    qDeleteAll(m_fields);
}

void PartyFormDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The zero timer sets the focus once control is back in the event loop, after the show event
    // is handled. With the edit as context object, the call is dropped if the edit is destroyed
    // first.
    QTimer::singleShot(0, m_fields.first()->edit, [e = m_fields.first()->edit] { e->setFocus(); });
}

// Returns the texts exactly as typed; nothing is trimmed or converted here.
PartyForms::Fields PartyFormDialog::fields() const
{
    return {m_fields.at(0)->edit->text(), m_fields.at(1)->edit->text(), m_fields.at(2)->edit->text(),
            m_fields.at(3)->edit->text()};
}

void PartyFormDialog::setFields(const PartyForms::Fields& f)
{
    // Same order as m_fields, with one text for each field.
    const QStringList texts = {f.name, f.phone, f.address, f.balance};
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields.at(i)->edit->setText(texts.at(i));
}

QStringList PartyFormDialog::shownErrors() const
{
    QStringList out;
    for (const auto* f : m_fields)
        out << f->errorText();
    return out;
}

QString PartyFormDialog::failure() const
{
    // isVisible() is false while the dialog itself is off screen, whereas isHidden() tells only
    // whether the label was hidden. Testing both lets the reason be read even when the dialog is
    // not showing.
    return m_failure->isVisible() || !m_failure->isHidden() ? m_failure->text() : QString();
}

void PartyFormDialog::trySave()
{
    const PartyForms::Fields f = fields();
    const QStringList errors = PartyForms::errors(m_party, f);
    // Each field gets its entry on each try, so messages from an earlier try are replaced. The
    // error list needs an entry for each field, in field order.
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields.at(i)->setError(errors.at(i));
    // Hidden before the check, so an earlier refusal does not stay beside new field errors.
    m_failure->hide();
    if (!PartyForms::passes(m_party, f))
        return;
    // Runs while the dialog is still open; on a refusal the return below skips accept() and the
    // typed texts stay in place.
    const Result<QString> r = m_saveFn(f);
    if (!r) {
        m_failure->setText(r.error());
        m_failure->show();
        return;
    }
    // Handlers connected directly to accepted run inside this call, so they finish before m_saved
    // is called.
    accept();
    if (m_saved)
        m_saved(r.value());
}

namespace {

// Missing texts become empty and a missing balance is written as 0.0 would be, so an add form
// starts with a balance filled in.
PartyForms::Fields prefillOf(const std::optional<QString>& name, const std::optional<QString>& phone,
                             const std::optional<QString>& address, std::optional<double> balance)
{
    return {name.value_or(QString()), phone.value_or(QString()), address.value_or(QString()),
            PartyForms::balanceText(balance.value_or(0.0))};
}

} // namespace

// Creates the shared customer that the private constructor gives to both the save function and the
// accepted handler. The save function is built before the base class exists, so a member of this
// class could not be used for it yet.
AddCustomerDialog::AddCustomerDialog(const std::optional<CustomerModel>& customer, const QString& initialName,
                                     std::function<void(const CustomerModel&)> onSaved, QWidget* parent)
    : AddCustomerDialog(customer, initialName, std::move(onSaved), std::make_shared<CustomerModel>(), parent)
{
}

// An edited customer whose name is missing or empty is prefilled with initialName, while its
// phone, address and balance still come from the customer.
AddCustomerDialog::AddCustomerDialog(const std::optional<CustomerModel>& customer, const QString& initialName,
                                     std::function<void(const CustomerModel&)> onSaved,
                                     std::shared_ptr<CustomerModel> stored, QWidget* parent)
    : PartyFormDialog(
          PartyForms::Party::Customer,
          {customer ? QStringLiteral("Update Customer") : QStringLiteral("Add New Customer"), QStringLiteral("Full Name"),
           QStringLiteral("Phone Number"), QStringLiteral("Address"), QStringLiteral("Initial Balance"),
           QStringLiteral("Cancel"), customer ? QStringLiteral("Update Customer") : QStringLiteral("Save Customer")},
          customer ? prefillOf(customer->name && !customer->name->isEmpty() ? customer->name : std::optional(initialName),
                               customer->phone, customer->address, customer->balance)
                   : prefillOf(initialName, std::nullopt, std::nullopt, std::nullopt),
          [customer, stored](const PartyForms::Fields& f) -> Result<QString> {
              // On failure the shared customer is left untouched and only the error text goes back
              // to trySave().
              Result<CustomerModel> saved = PartyForms::storeCustomer(customer, f);
              if (!saved)
                  return Failure{saved.error()};
              *stored = std::move(saved).value();
              // The base would pass this message to its saved callback, which is empty here, so
              // the accepted handler builds the text again.
              return PartyForms::customerSavedMessage(customer.has_value());
          },
          {}, parent)
{
    // The toast and the callback follow the booking; the callback gets the stored row, its id included.
    connect(this, &QDialog::accepted, this, [self = this, customer, onSaved, stored] {
        // The dialog is already hidden when accepted is emitted, so the toast goes to its parent.
        ToastHelper::showSuccessToast(PartyForms::customerSavedMessage(customer.has_value()), self->parentWidget());
        if (onSaved)
            onSaved(*stored);
    });
}

namespace SupplierForm {

// Only builds the dialog; the caller shows it. A non-null parent owns it. The save function keeps
// its own copy of existing, so the caller's supplier need not outlive this call.
PartyFormDialog* create(const std::optional<SupplierModel>& existing, QWidget* parent)
{
    const PartyFormDialog::Texts texts {existing ? tk("update_supplier") : tk("add_new_supplier"),
                                        tk("full_name"),
                                        tk("phone_number"),
                                        tk("address"),
                                        tk("initial_balance"),
                                        tk("cancel"),
                                        existing ? tk("update_supplier") : tk("save_supplier")};
    const PartyForms::Fields prefill =
        existing ? prefillOf(existing->name, existing->phone, existing->address, existing->balance)
                 : prefillOf(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    auto* dialog = new PartyFormDialog(
        PartyForms::Party::Supplier, texts, prefill,
        [existing](const PartyForms::Fields& f) { return PartyForms::saveSupplier(existing, f); },
        [parent](const QString& message) {
            // Shown on the parent because this runs after accept() has closed the form.
            NotificationWidget::show(parent, Theme::success, NotificationWidget::Icon::Success, message);
        },
        parent);
    return dialog;
}

} // namespace SupplierForm
