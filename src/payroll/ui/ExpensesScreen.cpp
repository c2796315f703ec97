/*
 * Builds the expenses page as a searchable list beside a collapsible entry form, both wired to the
 * controllers found in the Registry. The form's widgets write what the user enters into one shared
 * m_entry, and saving checks and records that entry, not the widgets. Going the other way,
 * showFormEntry pushes m_entry back into the widgets after a clear or an edit, and the type and
 * bank boxes are redrawn from it whenever their controllers report a change. Row actions come back
 * from the list as an id and an action number, and the expense is read again by that id. The list
 * and form must be built before any redraw, method choice or opening of the form, as these use the
 * widgets directly.
 */
#include "payroll/ui/ExpensesScreen.h"

#include "banking/BankController.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "payroll/ExpenditureController.h"
#include "payroll/ExpensesTypeController.h"
#include "payroll/ui/PayrollWidgets.h"
#include "widgets/DialogFrame.h"
#include "widgets/Dialogs.h"
#include "widgets/EmptyState.h"
#include "widgets/FieldFocus.h"
#include "widgets/FormKeys.h"
#include "widgets/Icons.h"
#include "widgets/ListPage.h"
#include "widgets/ListWindowModel.h"
#include "widgets/ReloadNotice.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"
#include "widgets/UiKit.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The order matters: the position of a method here is also the position of its caption in
// buildForm and of its button in m_methods.
const QStringList kMethods{ExpenseEntry::kCash, ExpenseEntry::kBank, ExpenseEntry::kCheque};

// The tests run in order, so a text holding both "Cheque" and "Cash" takes the cheque colour. An
// empty text counts as cash, and a text with neither word, such as a bank's name, gets the info
// colour.
QColor chipColor(const QString& payment)
{
    if (payment.contains(QStringLiteral("Cheque")))
        return Theme::warning;
    if (payment.isEmpty() || payment.contains(QStringLiteral("Cash")))
        return Theme::success;
    return Theme::info;
}

QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-weight: 600;"));
    l->setAlignment(UiKit::readingStart() | Qt::AlignVCenter); // an English caption on an Arabic page too
    return l;
}

} // namespace

// buildList comes first because it creates m_model and m_toggle; the connections and setFormOpen
// below need them, just as the redraws need the fields made by buildForm.
ExpensesScreen::ExpensesScreen(QWidget* parent)
    : QWidget(parent)
    , m_expenses(Registry::find<ExpenditureController>())
    , m_types(Registry::find<ExpensesTypeController>())
{
    ReloadNotice::follow(this, m_types);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = buildList();
    m_page->insertBesideList(buildForm());
    layout->addWidget(m_page);

    connect(m_expenses, &ExpenditureController::expendituresChanged, m_model, &ListWindowModel::refresh);
    connect(m_types, &ExpensesTypeController::expensesTypesChanged, this, &ExpensesScreen::redrawTypes);
    auto* banks = Registry::find<BankController>();
    ReloadNotice::follow(this, banks);
    connect(banks, &BankController::banksChanged, this, &ExpensesScreen::redrawBanks);
    // The fetches start after the change signals are connected, so a change announced while they
    // run still reaches the redraws.
    m_types->keepReload(m_types->fetchExpensesTypes());
    banks->keepReload(banks->fetchBanks());
    // Draws from what the controllers hold at this moment; later changes arrive through the
    // signals. selectMethod then sets the entry's method together with its button and hides the
    // bank and cheque rows.
    redrawTypes();
    redrawBanks();
    selectMethod(ExpenseEntry::kCash);
    setFormOpen(false);
}

// Describes the columns as functions from a row and a Qt item role to a value, then hands the
// model, texts and layout to a ListPage. It also sets m_model, m_search and m_toggle, which the
// rest of the class uses.
ListPage* ExpensesScreen::buildList()
{
    // Makes a text column in one fixed colour. The inner function captures the field name and
    // colour by value because it lives on in the model after buildList has returned.
    const auto colored = [](const QString& heading, const QString& name, const QColor& color) {
        return ListColumn{heading, [name, color](const sql::Row& row, int role) -> QVariant {
                              if (role == Qt::DisplayRole)
                                  return row.value(name).toString();
                              if (role == Qt::ForegroundRole)
                                  return color;
                              return {};
                          }};
    };
    QList<ListColumn> columns;
    // The mark keeps "hh:mm:ss a" in its order right to left too.
    columns << ListColumn{QStringLiteral("Date"), [](const sql::Row& row, int role) -> QVariant {
                              if (role != Qt::DisplayRole)
                                  return {};
                              return QString(row.value(QStringLiteral("date")).toString() + QLatin1Char('\n') + QChar(0x200E)
                                             + row.value(QStringLiteral("time")).toString());
                          }};
    columns << colored(QStringLiteral("Expense"), QStringLiteral("expense"), Theme::info);
    columns << ListColumn{QStringLiteral("Amount"), [](const sql::Row& row, int role) -> QVariant {
                              switch (role) {
                              case Qt::DisplayRole:
                                  return PayrollWidgets::money(row.value(QStringLiteral("amount")).toDouble());
                              case Qt::ForegroundRole:
                                  return Theme::danger;
                              case Qt::FontRole:
                                  return ActionDelegate::pixelFont(14, QFont::Bold);
                              case Qt::TextAlignmentRole:
                                  return int(Qt::AlignRight | Qt::AlignVCenter);
                              default:
                                  return {};
                              }
                          }};
    columns << ListColumn::field(QStringLiteral("Given By"), QStringLiteral("given_by"));
    columns << ListColumn{QStringLiteral("Payment"), [](const sql::Row& row, int role) -> QVariant {
                              // A null bank is passed on as no value rather than as an empty
                              // string, so shownPayment can tell the two apart.
                              const QVariant bank = row.value(QStringLiteral("bank"));
                              const QString shown = ExpenditureController::shownPayment(
                                  bank.isNull() ? std::nullopt : std::optional<QString>(bank.toString()));
                              // The colour is chosen from the text shown, not from the stored
                              // value, so the chip and its wording stay in step.
                              const QColor c = chipColor(shown);
                              if (role == Qt::DisplayRole)
                                  return shown;
                              if (role == Qt::ForegroundRole)
                                  return c;
                              // The chip's background is its text colour at alpha 30 of 255, about
                              // 12 percent, so the text stays readable on it.
                              if (role == Qt::BackgroundRole)
                                  return QColor(c.red(), c.green(), c.blue(), 30);
                              return {};
                          }};
    // This column has no data function; its two buttons are described in shape.buttons below.
    columns << ListColumn{QStringLiteral("Actions"), {}};
    m_model = new ListWindowModel(ExpenditureController::listQuery(), columns, this);

    ListPage::Texts texts;
    texts.title = QStringLiteral("Expenses Management");
    texts.searchHint = QStringLiteral("Search expenses...");
    texts.emptyIcon = Icons::Kind::Receipt;
    texts.emptyLine = QStringLiteral("No Expenses Recorded");
    texts.emptyHint = QStringLiteral("Click \"Add Expense\" to record your first expense");
    ListPage::Shape shape;
    // One equal share for each of the six columns, in the order they were added above; a new
    // column needs a share here too.
    shape.shares = {1, 1, 1, 1, 1, 1};
    shape.rowHeight = 52;
    shape.buttons = {{Edit, Icons::Kind::Edit, Theme::info, QStringLiteral("Edit")},
                     {Delete, Icons::Kind::Delete, Theme::danger, QStringLiteral("Delete")}};
    // Details has no button of its own. It is the action of the row itself and ends in the last
    // branch of the handler below.
    shape.rowAction = Details;
    auto* page = new ListPage(m_model, texts, shape, this);
    m_search = page->searchField();
    m_toggle = PayrollWidgets::button(QStringLiteral("Add Expense"), page);
    connect(m_toggle, &QPushButton::clicked, this, [this] { setFormOpen(!isFormOpen()); });
    page->headerRow()->addWidget(m_toggle);
    connect(page, &ListPage::actionTriggered, this, [this](const QVariant& key, int action) {
        const qint64 id = key.toLongLong();
        if (action == Edit)
            editExpense(id);
        else if (action == Delete)
            confirmDelete(id);
        else
            showExpenseDetails(id);
    });
    return page;
}

QTableView* ExpensesScreen::table() const
{
    return m_page->table();
}

EmptyState* ExpensesScreen::emptyState() const
{
    return m_page->emptyState();
}

QStackedWidget* ExpensesScreen::body() const
{
    return m_page->body();
}

// Builds the panel once; later calls only show, hide or refill its parts. Each input's signal
// stores its value in m_entry, so the entry is kept up to date while the user types and Save has
// nothing to collect.
QWidget* ExpensesScreen::buildForm()
{
    m_form = new QFrame(this);
    m_form->setObjectName(QStringLiteral("expenseForm"));
    m_form->setFixedWidth(380);
    m_form->setStyleSheet(QStringLiteral("#expenseForm { background: white; border: 1px solid #E0E0E0; border-radius: 12px; }"));
    // Save stays at the panel's foot while the type, bank or cheque rows come and go.
    const DialogFrame::Parts frame = DialogFrame::make(m_form);
    auto* v = new QVBoxLayout(frame.body);
    auto* top = new QHBoxLayout();
    auto* title = new QLabel(QStringLiteral("Record New Expense"), m_form);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    top->addWidget(title, 1);
    m_openTypeRow = PayrollWidgets::button(QStringLiteral("+ New Expense Type"), m_form, false);
    // The button and the row it opens take turns: one is hidden whenever the other is shown. The
    // row's close button and a successful add swap them back.
    connect(m_openTypeRow, &QPushButton::clicked, this, [this] {
        m_typeRow->show();
        m_openTypeRow->hide();
    });
    top->addWidget(m_openTypeRow);
    v->addLayout(top);

    m_typeRow = new QWidget(m_form);
    auto* typeLayout = new QHBoxLayout(m_typeRow);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    m_newType = new QLineEdit(m_typeRow);
    m_newType->setPlaceholderText(QStringLiteral("New Expense Type"));
    // Enter adds the type, as its check button does.
    connect(m_newType, &QLineEdit::returnPressed, this, [this] { (void)addNewExpenseType(); });
    typeLayout->addWidget(m_newType, 1);
    auto* check = new QToolButton(m_typeRow);
    check->setIcon(Icons::icon(Icons::Kind::Check, Theme::success));
    connect(check, &QToolButton::clicked, this, [this] { (void)addNewExpenseType(); });
    typeLayout->addWidget(check);
    auto* close = new QToolButton(m_typeRow);
    close->setIcon(Icons::icon(Icons::Kind::Close, Theme::danger));
    // Closing the row leaves the typed name in the field, so it is there again when the row is
    // reopened.
    connect(close, &QToolButton::clicked, this, [this] {
        m_typeRow->hide();
        m_openTypeRow->show();
    });
    typeLayout->addWidget(close);
    // Opening it (its button goes) moves nothing below.
    DialogFrame::keepRoom(m_typeRow);
    DialogFrame::keepRoom(m_openTypeRow);
    m_typeRow->hide();
    v->addWidget(m_typeRow);

    // A click on a caption puts the caret in its field.
    const auto captioned = [&](const QString& caption, QWidget* field, QWidget* parent, QVBoxLayout* into) {
        QLabel* l = label(caption, parent);
        FieldFocus::clickFocuses(l, field);
        into->addWidget(l);
        into->addWidget(field);
    };
    m_typeBox = new QComboBox(m_form);
    m_typeBox->setPlaceholderText(QStringLiteral("Select Expense Type*"));
    // The activated signal comes from a user's choice and not from code, so redrawTypes can clear
    // and refill the box without overwriting the type in m_entry.
    connect(m_typeBox, &QComboBox::activated, this, [this](int i) { m_entry.type = m_typeBox->itemText(i); });
    captioned(QStringLiteral("Expense Type*"), m_typeBox, m_form, v);
    m_amount = new QLineEdit(m_form);
    FieldFocus::selectsNumbers({m_amount});
    // Unlike activated, textChanged also fires when code sets the text, which is why showFormEntry
    // works from a copy of the entry.
    connect(m_amount, &QLineEdit::textChanged, this, [this](const QString& t) { m_entry.amountText = t; });
    captioned(QStringLiteral("Amount*"), m_amount, m_form, v);
    m_givenBy = new QLineEdit(m_form);
    connect(m_givenBy, &QLineEdit::textChanged, this, [this](const QString& t) { m_entry.givenBy = t; });
    captioned(QStringLiteral("Given By*"), m_givenBy, m_form, v);
    m_details = new QPlainTextEdit(m_form);
    // Room for three lines of the current font plus 14 pixels; with a line spacing of 16 that
    // gives 62.
    m_details->setFixedHeight(m_details->fontMetrics().lineSpacing() * 3 + 14);
    connect(m_details, &QPlainTextEdit::textChanged, this, [this] { m_entry.details = m_details->toPlainText(); });
    captioned(QStringLiteral("Details"), m_details, m_form, v);

    v->addWidget(label(QStringLiteral("Payment Method*"), m_form));
    auto* methods = new QHBoxLayout();
    // Captions matched to kMethods by index; the loop reads both lists at the same position, so
    // they must keep the same order and length.
    const QStringList names{QStringLiteral("Cash"), QStringLiteral("Bank"), QStringLiteral("Cheque")};
    for (int i = 0; i < kMethods.size(); ++i) {
        auto* b = new QPushButton(names.at(i), m_form);
        b->setCheckable(true);
        // Outlined until chosen, over the application's filled buttons.
        b->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: 6px; "
                                        "padding: 6px; } QPushButton:checked { background: %1; color: white; }")
                             .arg(Theme::accent.name()));
        const QString method = kMethods.at(i);
        // A click on the button already chosen would uncheck it; selectMethod sets the checked
        // state of every button again, so one stays chosen. The method is captured by value
        // because the loop variable is gone by then.
        connect(b, &QPushButton::clicked, this, [this, method] { selectMethod(method); });
        methods->addWidget(b);
        m_methods << b;
    }
    v->addLayout(methods);

    m_bankRow = new QWidget(m_form);
    auto* bankLayout = new QVBoxLayout(m_bankRow);
    bankLayout->setContentsMargins(0, 0, 0, 0);
    m_bankBox = new QComboBox(m_bankRow);
    // The row number is used as an index into the controller's bank list. This holds because
    // redrawBanks adds one item per bank in that same order; the range check covers an index
    // outside the list.
    connect(m_bankBox, &QComboBox::activated, this, [this](int i) {
        const QList<BanksModel>& banks = Registry::find<BankController>()->banks();
        if (i >= 0 && i < banks.size())
            m_entry.account = ExpenseEntry::accountOf(banks.at(i));
    });
    captioned(QStringLiteral("Select Bank Account*"), m_bankBox, m_bankRow, bankLayout);
    m_noBanks = new QLabel(QStringLiteral("No bank accounts available"), m_bankRow);
    m_noBanks->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::muted.name()));
    bankLayout->addWidget(m_noBanks);
    v->addWidget(m_bankRow);

    m_chequeRow = new QWidget(m_form);
    auto* chequeLayout = new QVBoxLayout(m_chequeRow);
    chequeLayout->setContentsMargins(0, 0, 0, 0);
    m_cheque = new QLineEdit(m_chequeRow);
    // textEdited fires for typing but not for setText, so filling the field from code cannot turn
    // an absent note into an empty one.
    connect(m_cheque, &QLineEdit::textEdited, this, [this](const QString& t) { m_entry.chequeNote = t; });
    captioned(QStringLiteral("Cheque Number/Note"), m_cheque, m_chequeRow, chequeLayout);
    v->addWidget(m_chequeRow);

    // Takes up the spare height, so the fields stay together at the top when the bank or cheque
    // row is hidden.
    v->addStretch();
    auto* save = PayrollWidgets::button(QStringLiteral("Save Expense"), m_form);
    save->setObjectName(QStringLiteral("saveExpense"));
    connect(save, &QPushButton::clicked, this, [this] { (void)addExpense(); });
    frame.buttons->addWidget(save);
    // Enter walks the fields shown to Save.
    FormKeys::walk(m_form, {m_typeBox, m_amount, m_givenBy, m_details, m_bankBox, m_cheque}, save);
    return m_form;
}

bool ExpensesScreen::isFormOpen() const
{
    // isHidden reports whether the form itself was hidden. isVisible would also be false while the
    // page around it is not on screen, and the toggle would then misjudge the state.
    return !m_form->isHidden();
}

// Changes only the visibility and the toggle's caption and icon. The entry is left alone, so
// closing and reopening the form keeps what was typed.
void ExpensesScreen::setFormOpen(bool open)
{
    m_form->setVisible(open);
    m_toggle->setText(open ? QStringLiteral("Close Form") : QStringLiteral("Add Expense"));
    m_toggle->setIcon(Icons::icon(open ? Icons::Kind::Close : Icons::Kind::Add, Qt::white));
}

// Finds the button through the shared order of kMethods and m_methods, and gives null for a method
// not in the list.
QPushButton* ExpensesScreen::methodButton(const QString& method) const
{
    const qsizetype i = kMethods.indexOf(method);
    return i < 0 ? nullptr : m_methods.at(i);
}

// Sets the method in the entry and makes buttons and rows agree with it. The account and cheque
// note are not cleared, so going from bank to cash and back finds the same account still chosen. A
// method not in kMethods leaves every button unchecked and both rows hidden.
void ExpensesScreen::selectMethod(const QString& method)
{
    m_entry.method = method;
    for (int i = 0; i < m_methods.size(); ++i)
        m_methods.at(i)->setChecked(kMethods.at(i) == method);
    m_bankRow->setVisible(method == ExpenseEntry::kBank);
    m_chequeRow->setVisible(method == ExpenseEntry::kCheque);
}

// Refills the box and restores the choice by name from m_entry, since clearing the box loses its
// own selection.
void ExpensesScreen::redrawTypes()
{
    const QStringList names = m_types->distinctNames();
    m_typeBox->clear();
    m_typeBox->addItems(names);
    // A type no longer listed stays selected, with no choice shown.
    m_typeBox->setCurrentIndex(int(names.indexOf(m_entry.type)));
}

void ExpensesScreen::redrawBanks()
{
    const QList<BanksModel>& banks = Registry::find<BankController>()->banks();
    m_bankBox->clear();
    int current = -1;
    for (const BanksModel& b : banks) {
        // The count before the item is added is the index it is about to get: if the second bank
        // matches, the count is 1 and so is its index. Matching by id keeps the choice when the
        // banks are reordered or their amounts change.
        if (m_entry.account && m_entry.account->id == b.id)
            current = m_bankBox->count();
        m_bankBox->addItem(b.bank_name.value_or(QString()) + QStringLiteral(" (") + b.account_no.value_or(QString())
                           + QStringLiteral(") - ") + PayrollWidgets::money(b.amount));
    }
    // Without a match this is -1, which shows no choice instead of the first bank.
    m_bankBox->setCurrentIndex(current);
    m_bankBox->setVisible(!banks.isEmpty());
    m_noBanks->setVisible(banks.isEmpty());
}

// Checks the entry first, so a refused one is never sent to be recorded. The form is cleared and
// closed only after success.
bool ExpensesScreen::addExpense()
{
    if (m_saving)
        return false; // a second press while one runs
    if (const QString why = m_entry.refusal(); !why.isEmpty()) {
        ToastHelper::showErrorToast(why, this);
        return false;
    }
    // addNewExpenseType shares this flag, so neither save can start while the other is running. It
    // is reset before the result is looked at, so a failure does not block the next try.
    m_saving = true;
    const auto recorded = m_entry.record();
    m_saving = false;
    if (!recorded) {
        ToastHelper::showErrorToast(recorded.error(), this);
        return false; // the form keeps its entries
    }
    clearForm();
    setFormOpen(false);
    ToastHelper::showSuccessToast(QStringLiteral("Expense added successfully"), this);
    return true;
}

// On failure the row stays open with its text, ready to be corrected. On success the type box is
// refilled through expensesTypesChanged; the new type is not selected for the entry.
bool ExpensesScreen::addNewExpenseType()
{
    if (m_saving)
        return false;
    m_saving = true;
    const auto added = m_types->addExpenseType(m_newType->text());
    m_saving = false;
    if (!added) {
        ToastHelper::showErrorToast(added.error(), this);
        return false;
    }
    m_newType->clear();
    m_typeRow->hide();
    m_openTypeRow->show();
    NotificationWidget::show(this, Theme::success, NotificationWidget::Icon::Success, QStringLiteral("Expense type added"));
    return true;
}

// Starts from a default entry, so each field, the bank account and the payment method go back to
// the defaults of ExpenseEntry.
void ExpensesScreen::clearForm()
{
    const ExpenseEntry fresh;
    m_entry = fresh;
    showFormEntry();
}

// Copies the entry into the widgets, for both a cleared form and one filled from an existing
// expense.
void ExpensesScreen::showFormEntry()
{
    const ExpenseEntry e = m_entry; // the field signals write back into m_entry
    m_amount->setText(e.amountText);
    m_givenBy->setText(e.givenBy);
    m_details->setPlainText(e.details);
    m_cheque->setText(e.chequeNote.value_or(QString()));
    // Puts back the exact values, since a widget may return its text altered; QPlainTextEdit, for
    // one, gives a carriage return and line feed back as a single newline. It must come before the
    // redraws, which read m_entry.
    m_entry = e;
    redrawTypes();
    redrawBanks();
    selectMethod(e.method);
}

// Replaces whatever the form held with the stored expense, and does nothing if the id is not
// found. The bank list is passed along so that the entry's account can be worked out from it. The
// id is not kept, so Save records a further expense and leaves this one as it is.
void ExpensesScreen::editExpense(qint64 id)
{
    const auto expense = ExpenditureController::expenditureById(id);
    if (!expense)
        return;
    m_entry = ExpenseEntry::fromExpense(*expense, Registry::find<BankController>()->banks());
    showFormEntry();
    setFormOpen(true);
}

// Deletes only after the user confirms; a failure shows the controller's message and skips the
// success toast.
void ExpensesScreen::confirmDelete(qint64 id)
{
    if (!Dialogs::confirm(this, QStringLiteral("Delete Expense"),
                          QStringLiteral("Are you sure you want to delete this expense record?"), QStringLiteral("Cancel"),
                          QStringLiteral("Delete")))
        return;
    if (const Outcome o = m_expenses->deleteExpenditure(id); !o) {
        ToastHelper::showErrorToast(o.error(), this);
        return;
    }
    ToastHelper::showSuccessToast(QStringLiteral("Expense deleted"), this);
}

// Reads the expense by id instead of taking it from the table, as the dialog shows the details
// text, which has no column. An id that is not found opens nothing.
void ExpensesScreen::showExpenseDetails(qint64 id)
{
    const auto expense = ExpenditureController::expenditureById(id);
    if (!expense)
        return;
    const ExpenditureModel& e = *expense;
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("expenseDetails"));
    // The dialog frees itself when closed; otherwise each one opened would stay in memory as a
    // child of the page.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Expense Details"));
    auto* l = new QVBoxLayout(dialog);
    auto* title = new QLabel(QStringLiteral("Expense Details"), dialog);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    l->addWidget(title);
    const auto line = [&](const QString& name, const QString& value) {
        // The label is rich text, so the value is escaped: "A<B" would otherwise be read as the
        // start of a tag. Passing both arguments in one arg call keeps a "%2" inside a value from
        // being replaced.
        l->addWidget(new QLabel(QStringLiteral("<b>%1</b>&nbsp;&nbsp;%2").arg(name, value.toHtmlEscaped()), dialog));
    };
    line(QStringLiteral("Expense Type:"), e.expense);
    line(QStringLiteral("Amount:"), PayrollWidgets::money(e.amount));
    line(QStringLiteral("Date:"), e.date + QStringLiteral(" at ") + e.time);
    line(QStringLiteral("Given By:"), e.givenBy);
    line(QStringLiteral("Payment Method:"), ExpenditureController::shownPayment(e.bank));
    // Details may be absent or empty, and the line is left out in both cases.
    if (e.details && !e.details->isEmpty())
        line(QStringLiteral("Details:"), *e.details);
    auto* close = PayrollWidgets::button(QStringLiteral("Close"), dialog, false);
    connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    l->addWidget(close);
    // open returns at once, unlike exec, so the local expense is gone while the dialog is still
    // up. That works because the labels hold their own text.
    dialog->open();
}
