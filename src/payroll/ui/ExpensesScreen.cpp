#include "payroll/ui/ExpensesScreen.h"

#include "banking/BankController.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "payroll/ExpenditureController.h"
#include "payroll/ExpensesTypeController.h"
#include "payroll/ui/PayrollWidgets.h"
#include "widgets/Dialogs.h"
#include "widgets/EmptyState.h"
#include "widgets/Icons.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QStringList kMethods{ExpenseEntry::kCash, ExpenseEntry::kBank, ExpenseEntry::kCheque};

QColor chipColor(const QString& payment)
{
    if (payment.contains(QStringLiteral("Cheque")))
        return Theme::warning;
    if (payment.isEmpty() || payment.contains(QStringLiteral("Cash")))
        return Theme::success;
    return Theme::info;
}

bool matches(const ExpenditureModel& e, const QString& q)
{
    for (const QString& text : {e.expense, e.givenBy, e.details.value_or(QString()), e.bank.value_or(QString())})
        if (text.contains(q, Qt::CaseInsensitive))
            return true;
    return false;
}

QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-weight: 600;"));
    return l;
}

} // namespace

ExpensesScreen::ExpensesScreen(QWidget* parent)
    : QWidget(parent)
    , m_expenses(Registry::findOrPut<ExpenditureController>())
    , m_types(Registry::findOrPut<ExpensesTypeController>())
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());
    auto* split = new QHBoxLayout();
    split->addWidget(buildForm());

    m_body = new QStackedWidget(this);
    m_empty = new EmptyState(Icons::Kind::Receipt, QStringLiteral("No Expenses Recorded"),
                             QStringLiteral("Click \"Add Expense\" to record your first expense"), m_body);
    m_body->addWidget(m_empty);
    m_table = new QTableWidget(0, 6, m_body);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Expense"), QStringLiteral("Amount"),
                                        QStringLiteral("Given By"), QStringLiteral("Payment"), QStringLiteral("Actions")});
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(52);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 1)
            showExpenseDetails(row);
    });
    m_body->addWidget(m_table);
    split->addWidget(m_body, 1);
    layout->addLayout(split, 1);

    connect(m_expenses, &ExpenditureController::expendituresChanged, this, &ExpensesScreen::redrawList);
    connect(m_types, &ExpensesTypeController::expensesTypesChanged, this, &ExpensesScreen::redrawTypes);
    auto* banks = Registry::findOrPut<BankController>();
    connect(banks, &BankController::banksChanged, this, &ExpensesScreen::redrawBanks);
    (void)m_expenses->fetchExpenditures();
    (void)m_types->fetchExpensesTypes();
    (void)banks->fetchBanks();
    redrawList();
    redrawTypes();
    redrawBanks();
    selectMethod(ExpenseEntry::kCash);
    setFormOpen(false);
}

QWidget* ExpensesScreen::buildHeader()
{
    auto* bar = new QWidget(this);
    auto* h = new QHBoxLayout(bar);
    auto* title = new QLabel(QStringLiteral("Expenses Management"), bar);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    h->addWidget(title);
    h->addStretch();
    m_search = new QLineEdit(bar);
    m_search->setFixedWidth(300);
    m_search->setPlaceholderText(QStringLiteral("Search expenses..."));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(Icons::icon(Icons::Kind::Search, Theme::muted), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, &ExpensesScreen::redrawList);
    h->addWidget(m_search);
    m_toggle = PayrollWidgets::button(QStringLiteral("Add Expense"), bar);
    connect(m_toggle, &QPushButton::clicked, this, [this] { setFormOpen(!isFormOpen()); });
    h->addWidget(m_toggle);
    return bar;
}

QWidget* ExpensesScreen::buildForm()
{
    m_form = new QFrame(this);
    m_form->setObjectName(QStringLiteral("expenseForm"));
    m_form->setFixedWidth(380);
    m_form->setStyleSheet(QStringLiteral("#expenseForm { background: white; border: 1px solid #E0E0E0; border-radius: 12px; }"));
    auto* v = new QVBoxLayout(m_form);
    auto* top = new QHBoxLayout();
    auto* title = new QLabel(QStringLiteral("Record New Expense"), m_form);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    top->addWidget(title, 1);
    m_openTypeRow = PayrollWidgets::button(QStringLiteral("+ New Expense Type"), m_form, false);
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
    typeLayout->addWidget(m_newType, 1);
    auto* check = new QToolButton(m_typeRow);
    check->setIcon(Icons::icon(Icons::Kind::Check, Theme::success));
    connect(check, &QToolButton::clicked, this, [this] { (void)addNewExpenseType(); });
    typeLayout->addWidget(check);
    auto* close = new QToolButton(m_typeRow);
    close->setIcon(Icons::icon(Icons::Kind::Close, Theme::danger));
    connect(close, &QToolButton::clicked, this, [this] {
        m_typeRow->hide();
        m_openTypeRow->show();
    });
    typeLayout->addWidget(close);
    m_typeRow->hide();
    v->addWidget(m_typeRow);

    v->addWidget(label(QStringLiteral("Expense Type*"), m_form));
    m_typeBox = new QComboBox(m_form);
    m_typeBox->setPlaceholderText(QStringLiteral("Select Expense Type*"));
    connect(m_typeBox, &QComboBox::activated, this, [this](int i) { m_entry.type = m_typeBox->itemText(i); });
    v->addWidget(m_typeBox);
    v->addWidget(label(QStringLiteral("Amount*"), m_form));
    m_amount = new QLineEdit(m_form);
    connect(m_amount, &QLineEdit::textChanged, this, [this](const QString& t) { m_entry.amountText = t; });
    v->addWidget(m_amount);
    v->addWidget(label(QStringLiteral("Given By*"), m_form));
    m_givenBy = new QLineEdit(m_form);
    connect(m_givenBy, &QLineEdit::textChanged, this, [this](const QString& t) { m_entry.givenBy = t; });
    v->addWidget(m_givenBy);
    v->addWidget(label(QStringLiteral("Details"), m_form));
    m_details = new QPlainTextEdit(m_form);
    m_details->setFixedHeight(m_details->fontMetrics().lineSpacing() * 3 + 14);
    connect(m_details, &QPlainTextEdit::textChanged, this, [this] { m_entry.details = m_details->toPlainText(); });
    v->addWidget(m_details);

    v->addWidget(label(QStringLiteral("Payment Method*"), m_form));
    auto* methods = new QHBoxLayout();
    const QStringList names{QStringLiteral("Cash"), QStringLiteral("Bank"), QStringLiteral("Cheque")};
    for (int i = 0; i < kMethods.size(); ++i) {
        auto* b = new QPushButton(names.at(i), m_form);
        b->setCheckable(true);
        // Outlined until chosen, over the application's filled buttons.
        b->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: 6px; "
                                        "padding: 6px; } QPushButton:checked { background: %1; color: white; }")
                             .arg(Theme::accent.name()));
        const QString method = kMethods.at(i);
        connect(b, &QPushButton::clicked, this, [this, method] { selectMethod(method); });
        methods->addWidget(b);
        m_methods << b;
    }
    v->addLayout(methods);

    m_bankRow = new QWidget(m_form);
    auto* bankLayout = new QVBoxLayout(m_bankRow);
    bankLayout->setContentsMargins(0, 0, 0, 0);
    bankLayout->addWidget(label(QStringLiteral("Select Bank Account*"), m_bankRow));
    m_bankBox = new QComboBox(m_bankRow);
    connect(m_bankBox, &QComboBox::activated, this, [this](int i) {
        const QList<BanksModel>& banks = Registry::findOrPut<BankController>()->banks();
        if (i >= 0 && i < banks.size())
            m_entry.account = ExpenseEntry::accountOf(banks.at(i));
    });
    bankLayout->addWidget(m_bankBox);
    m_noBanks = new QLabel(QStringLiteral("No bank accounts available"), m_bankRow);
    m_noBanks->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::muted.name()));
    bankLayout->addWidget(m_noBanks);
    v->addWidget(m_bankRow);

    m_chequeRow = new QWidget(m_form);
    auto* chequeLayout = new QVBoxLayout(m_chequeRow);
    chequeLayout->setContentsMargins(0, 0, 0, 0);
    chequeLayout->addWidget(label(QStringLiteral("Cheque Number/Note"), m_chequeRow));
    m_cheque = new QLineEdit(m_chequeRow);
    connect(m_cheque, &QLineEdit::textEdited, this, [this](const QString& t) { m_entry.chequeNote = t; });
    chequeLayout->addWidget(m_cheque);
    v->addWidget(m_chequeRow);

    auto* save = PayrollWidgets::button(QStringLiteral("Save Expense"), m_form);
    save->setObjectName(QStringLiteral("saveExpense"));
    connect(save, &QPushButton::clicked, this, [this] { (void)addExpense(); });
    v->addWidget(save);
    v->addStretch();
    return m_form;
}

bool ExpensesScreen::isFormOpen() const
{
    return !m_form->isHidden();
}

void ExpensesScreen::setFormOpen(bool open)
{
    m_form->setVisible(open);
    m_toggle->setText(open ? QStringLiteral("Close Form") : QStringLiteral("Add Expense"));
    m_toggle->setIcon(Icons::icon(open ? Icons::Kind::Close : Icons::Kind::Add, Qt::white));
}

QPushButton* ExpensesScreen::methodButton(const QString& method) const
{
    const qsizetype i = kMethods.indexOf(method);
    return i < 0 ? nullptr : m_methods.at(i);
}

void ExpensesScreen::selectMethod(const QString& method)
{
    m_entry.method = method;
    for (int i = 0; i < m_methods.size(); ++i)
        m_methods.at(i)->setChecked(kMethods.at(i) == method);
    m_bankRow->setVisible(method == ExpenseEntry::kBank);
    m_chequeRow->setVisible(method == ExpenseEntry::kCheque);
}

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
    const QList<BanksModel>& banks = Registry::findOrPut<BankController>()->banks();
    m_bankBox->clear();
    int current = -1;
    for (const BanksModel& b : banks) {
        if (m_entry.account && m_entry.account->id == b.id)
            current = m_bankBox->count();
        m_bankBox->addItem(b.bank_name.value_or(QString()) + QStringLiteral(" (") + b.account_no.value_or(QString())
                           + QStringLiteral(") - ") + PayrollWidgets::money(b.amount));
    }
    m_bankBox->setCurrentIndex(current);
    m_bankBox->setVisible(!banks.isEmpty());
    m_noBanks->setVisible(banks.isEmpty());
}

void ExpensesScreen::redrawList()
{
    m_shown.clear();
    const QString q = m_search->text().trimmed();
    for (const ExpenditureModel& e : m_expenses->expenditures())
        if (e.isDeleted == 0 && (q.isEmpty() || matches(e, q)))
            m_shown << e;
    m_table->setRowCount(int(m_shown.size()));
    for (int i = 0; i < m_shown.size(); ++i) {
        const ExpenditureModel& e = m_shown.at(i);
        // The mark keeps "hh:mm:ss a" in its order right to left too.
        m_table->setItem(i, 0, new QTableWidgetItem(e.date + QLatin1Char('\n') + QChar(0x200E) + e.time));
        auto* name = new QTableWidgetItem(e.expense);
        name->setForeground(Theme::info);
        m_table->setItem(i, 1, name);
        auto* amount = new QTableWidgetItem(PayrollWidgets::money(e.amount));
        amount->setForeground(Theme::danger);
        QFont bold = amount->font();
        bold.setBold(true);
        amount->setFont(bold);
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(i, 2, amount);
        m_table->setItem(i, 3, new QTableWidgetItem(e.givenBy));
        const QString payment = e.bank.value_or(QStringLiteral("Cash"));
        auto* chip = new QLabel(payment, m_table);
        const QColor c = chipColor(e.bank.value_or(QString()));
        chip->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 2px 8px;")
                                .arg(c.name(), Theme::rgba(c, 30)));
        m_table->setCellWidget(i, 4, chip);
        auto* cell = new QWidget(m_table);
        auto* h = new QHBoxLayout(cell);
        h->setContentsMargins(0, 0, 0, 0);
        auto* edit = new QToolButton(cell);
        edit->setIcon(Icons::icon(Icons::Kind::Edit, Theme::info));
        edit->setToolTip(QStringLiteral("Edit"));
        connect(edit, &QToolButton::clicked, this, [this, i] { editExpense(i); });
        h->addWidget(edit);
        auto* del = new QToolButton(cell);
        del->setIcon(Icons::icon(Icons::Kind::Delete, Theme::danger));
        del->setToolTip(QStringLiteral("Delete"));
        connect(del, &QToolButton::clicked, this, [this, i] { confirmDelete(i); });
        h->addWidget(del);
        m_table->setCellWidget(i, 5, cell);
    }
    const bool none = std::none_of(m_expenses->expenditures().begin(), m_expenses->expenditures().end(),
                                   [](const ExpenditureModel& e) { return e.isDeleted == 0; });
    m_body->setCurrentIndex(none ? 0 : 1);
}

bool ExpensesScreen::addExpense()
{
    if (m_saving)
        return false; // a second press while one runs
    if (const QString why = m_entry.refusal(); !why.isEmpty()) {
        ToastHelper::showErrorToast(why, this);
        return false;
    }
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

void ExpensesScreen::clearForm()
{
    const ExpenseEntry fresh;
    m_entry = fresh;
    showFormEntry();
}

void ExpensesScreen::showFormEntry()
{
    const ExpenseEntry e = m_entry; // the field signals write back into m_entry
    m_amount->setText(e.amountText);
    m_givenBy->setText(e.givenBy);
    m_details->setPlainText(e.details);
    m_cheque->setText(e.chequeNote.value_or(QString()));
    m_entry = e;
    redrawTypes();
    redrawBanks();
    selectMethod(e.method);
}

void ExpensesScreen::editExpense(int index)
{
    if (index < 0 || index >= m_shown.size())
        return;
    m_entry = ExpenseEntry::fromExpense(m_shown.at(index), Registry::findOrPut<BankController>()->banks());
    showFormEntry();
    setFormOpen(true);
}

void ExpensesScreen::confirmDelete(int index)
{
    if (index < 0 || index >= m_shown.size())
        return;
    const qint64 id = m_shown.at(index).id;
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

void ExpensesScreen::showExpenseDetails(int index)
{
    if (index < 0 || index >= m_shown.size())
        return;
    const ExpenditureModel e = m_shown.at(index);
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("expenseDetails"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Expense Details"));
    auto* l = new QVBoxLayout(dialog);
    auto* title = new QLabel(QStringLiteral("Expense Details"), dialog);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    l->addWidget(title);
    const auto line = [&](const QString& name, const QString& value) {
        l->addWidget(new QLabel(QStringLiteral("<b>%1</b>&nbsp;&nbsp;%2").arg(name, value.toHtmlEscaped()), dialog));
    };
    line(QStringLiteral("Expense Type:"), e.expense);
    line(QStringLiteral("Amount:"), PayrollWidgets::money(e.amount));
    line(QStringLiteral("Date:"), e.date + QStringLiteral(" at ") + e.time);
    line(QStringLiteral("Given By:"), e.givenBy);
    line(QStringLiteral("Payment Method:"), e.bank.value_or(QStringLiteral("Cash")));
    if (e.details && !e.details->isEmpty())
        line(QStringLiteral("Details:"), *e.details);
    auto* close = PayrollWidgets::button(QStringLiteral("Close"), dialog, false);
    connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    l->addWidget(close);
    dialog->open();
}
