/*
 * Checks that the buttons of a dialog keep their place on screen when a hidden hint, message or
 * row appears in it. A table gives each case a name and three steps: open the dialog, make the
 * change, and tell whether the extra line is showing. One data-driven test takes the cases through
 * the same path: open, let the layout settle, note the button positions, change, settle again and
 * compare. Before each case the fixture starts afresh with two bank accounts, some cash and an
 * empty host window.
 */
#include "SyncFixtures.h"

#include "banking/BankController.h"
#include "banking/ui/BankAccountDialog.h"
#include "banking/ui/BankPaymentDialog.h"
#include "banking/ui/CashWidgets.h"
#include "banking/ui/PaymentMethodSelector.h"
#include "banking/ui/PaymentSelectionWidget.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "documents/WhatsAppNumberDialog.h"
#include "parties/ui/PartyFormDialog.h"
#include "parties/ui/PartyPaymentDialog.h"
#include "payroll/ui/EmployeeFormDialog.h"
#include "payroll/ui/ExpensesScreen.h"
#include "payroll/ui/SalaryPaymentDialog.h"
#include "products/UnitController.h"
#include "products/ui/UnitsScreen.h"
#include "users/ui/UserFormDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A dialog (or form) as the test meets it: opened over the host, and what
// makes its hint, message or optional row appear.
struct Case {
    // May return a form embedded in the host and not a window of its own, so the test goes through
    // window() wherever it needs the whole window.
    std::function<QWidget*(QWidget* host)> open;
    std::function<void(QWidget* opened)> change;
    std::function<bool(QWidget* opened)> appeared;
};

// Dereferences the result unchecked, so the id must be one of the accounts that init inserts, 1 or
// 2.
BanksModel account(qint64 id)
{
    return *Registry::find<BankController>()->fetchBankById(id);
}

// Returns the dialog's own type, so a caller can go on using it without a cast. Nobody keeps the
// pointer: the dialog deletes itself when closed, or goes with the host it was given as parent.
template <class Dialog>
Dialog* shown(Dialog* dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

// The party exists only in memory. Its balance of 100 gives the dialog something to work a new
// balance out from.
PartyPaymentDialog* partyPayment(PartyPayment::Party party, QWidget* host)
{
    PartyPayment::Shown who;
    who.id = 1;
    who.name = QStringLiteral("Karim Traders");
    who.balance = Money::fromDouble(100);
    return shown(new PartyPaymentDialog(PartyPayment(party, who), host));
}

// Sends key events instead of calling setText, so the field goes through the same editing signals
// as under a user's hands.
void type(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClicks(field, text);
}

// Matches the whole text exactly and returns the first hit, or null when there is none.
QAbstractButton* buttonNamed(QWidget* in, const QString& text)
{
    for (QAbstractButton* b : in->findChildren<QAbstractButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

void payOnline(PaymentSelectionWidget* picker)
{
    QTest::mouseClick(picker->methodButton(PaymentMethod::onlineTransfer), Qt::LeftButton);
    // A combo box emits activated only for a choice made by the user, not for one made in code, so
    // the signal is sent by hand for the first entry.
    emit picker->bankBox()->activated(0);
}

// Built on first use and kept for the whole run. QMap sorts by key, so the cases run in the order
// of their names and not as written here. The casts in change and appeared are unchecked: they
// hold because both get the widget that open of the same entry returned, so an entry copied for a
// new dialog needs its casts changed together.
const QMap<QString, Case>& cases()
{
    static const QMap<QString, Case> all{
        {"manage cash: a deposit's new cash balance",
         {[](QWidget* host) { return shown(new CashManagementWidget(host)); },
          [](QWidget* d) { type(static_cast<CashManagementWidget*>(d)->amountField(), "500"); },
          [](QWidget* d) { return static_cast<CashManagementWidget*>(d)->previewLabel()->isVisible(); }}},
        {"customer receipt: the new balance",
         {[](QWidget* host) { return partyPayment(PartyPayment::Party::Customer, host); },
          [](QWidget* d) { type(static_cast<PartyPaymentDialog*>(d)->amountField(), "40"); },
          [](QWidget* d) { return static_cast<PartyPaymentDialog*>(d)->projectionLabel()->isVisible(); }}},
        {"customer receipt: online, a bank and its balance",
         {[](QWidget* host) { return partyPayment(PartyPayment::Party::Customer, host); },
          [](QWidget* d) {
              // Fills in the amount before choosing the bank; the case then looks at the picker's
              // balance line, not at the projected balance.
              auto* dialog = static_cast<PartyPaymentDialog*>(d);
              type(dialog->amountField(), "40");
              payOnline(dialog->picker());
          },
          [](QWidget* d) { return static_cast<PartyPaymentDialog*>(d)->picker()->balanceLabel()->isVisible(); }}},
        {"supplier payment: the new balance",
         {[](QWidget* host) { return partyPayment(PartyPayment::Party::Supplier, host); },
          [](QWidget* d) { type(static_cast<PartyPaymentDialog*>(d)->amountField(), "40"); },
          [](QWidget* d) { return static_cast<PartyPaymentDialog*>(d)->projectionLabel()->isVisible(); }}},
        {"supplier payment: online, a bank and its balance",
         {[](QWidget* host) { return partyPayment(PartyPayment::Party::Supplier, host); },
          [](QWidget* d) { payOnline(static_cast<PartyPaymentDialog*>(d)->picker()); },
          [](QWidget* d) { return static_cast<PartyPaymentDialog*>(d)->picker()->balanceLabel()->isVisible(); }}},
        {"bank payment: a transfer with no bank yet",
         {[](QWidget* host) { return shown(new BankPaymentDialog(account(1), {account(2)}, host)); },
          [](QWidget* d) {
              auto* dialog = static_cast<BankPaymentDialog*>(d);
              type(dialog->amountField(), "40");
              // Chooses the method but no bank, since the preview is expected to appear already in
              // this half-filled state.
              dialog->selector()->setSelectedMethod(QStringLiteral("Bank Transfer"));
          },
          [](QWidget* d) { return static_cast<BankPaymentDialog*>(d)->previewLabel()->isVisible(); }}},
        {"bank account: the messages under the fields",
         {[](QWidget* host) { return shown(new BankAccountDialog(std::nullopt, host)); },
          [](QWidget* d) {
              auto* dialog = static_cast<BankAccountDialog*>(d);
              // Letters in a number field, with the rest left as it opened, are there to make
              // save() refuse and show its messages instead of closing the dialog.
              dialog->balanceField()->setText(QStringLiteral("abc"));
              dialog->save();
          },
          [](QWidget* d) { return !static_cast<BankAccountDialog*>(d)->fieldErrors().first().isEmpty(); }}},
        {"salary payment: the new balance, a bank and its balance",
         {[](QWidget* host) {
              // Made in memory with no row in the database; the dialog gets all it is told about
              // the employee from here.
              EmployeeModel ali;
              ali.id = 1;
              ali.name = QStringLiteral("Ali Raza");
              ali.salary = 250;
              return shown(new SalaryPaymentDialog(ali, host));
          },
          [](QWidget* d) {
              auto* dialog = static_cast<SalaryPaymentDialog*>(d);
              // Typing then replaces what the field holds. Without it, a field that opened with
              // 250 would end up as 250300.
              dialog->amountField()->selectAll();
              type(dialog->amountField(), "300");
              payOnline(dialog->picker());
          },
          [](QWidget* d) { return static_cast<SalaryPaymentDialog*>(d)->newBalanceLabel()->isVisible(); }}},
        {"employee form: the required lines",
         {[](QWidget* host) { return shown(new EmployeeFormDialog(std::nullopt, host)); },
          [](QWidget* d) { QTest::mouseClick(static_cast<EmployeeFormDialog*>(d)->saveButton(), Qt::LeftButton); },
          [](QWidget* d) {
              return static_cast<EmployeeFormDialog*>(d)->requiredLabel(EmployeeFormDialog::FullName)->isVisible();
          }}},
        {"user form: the messages under the fields",
         {[](QWidget* host) { return shown(new UserFormDialog(std::nullopt, host)); },
          [](QWidget* d) { static_cast<UserFormDialog*>(d)->saveUser(); },
          [](QWidget* d) { return d->findChild<QLabel*>(QStringLiteral("nameError"))->isVisible(); }}},
        {"customer form: the messages under the fields",
         {[](QWidget* host) { return shown(new AddCustomerDialog(std::nullopt, QString(), {}, host)); },
          [](QWidget* d) {
              auto* dialog = static_cast<PartyFormDialog*>(d);
              // The empty entries and the letters in the last one are meant to be refused, so that
              // trySave leaves the dialog open with its messages.
              dialog->setFields({QString(), QStringLiteral("x"), QString(), QStringLiteral("abc")});
              dialog->trySave();
          },
          [](QWidget* d) { return !static_cast<PartyFormDialog*>(d)->shownErrors().first().isEmpty(); }}},
        {"unit: the message under the name",
         {[](QWidget* host) { return shown(new UnitDialog(Registry::find<UnitController>(), std::nullopt, host)); },
          [](QWidget* d) { QTest::mouseClick(static_cast<UnitDialog*>(d)->saveButton(), Qt::LeftButton); },
          [](QWidget* d) { return !static_cast<UnitDialog*>(d)->nameError().isEmpty(); }}},
        {"whatsapp number: the message",
         {[](QWidget* host) { return shown(new WhatsAppNumberDialog(host)); },
          [](QWidget* d) {
              // Digits mixed with letters make no phone number, so the click on send should bring
              // up the message.
              type(d->findChild<QLineEdit*>(QStringLiteral("numberField")), "12ab");
              QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("sendButton")), Qt::LeftButton);
          },
          [](QWidget* d) { return d->findChild<QLabel*>(QStringLiteral("numberMessage"))->isVisible(); }}},
        {"expense form: the bank row",
         {[](QWidget* host) {
              // This form is part of a screen, not a dialog, so the screen goes into the layout
              // that init gave the host. The form has to be opened with its toggle first, and it
              // is the form that is returned; the later steps find the screen again through the
              // window.
              auto* screen = new ExpensesScreen(host);
              host->layout()->addWidget(screen);
              QTest::mouseClick(screen->formToggle(), Qt::LeftButton);
              return screen->form();
          },
          [](QWidget* form) {
              ExpensesScreen* screen = form->window()->findChild<ExpensesScreen*>();
              // Choosing the bank method is what should bring up the row with the bank box.
              QTest::mouseClick(screen->methodButton(QStringLiteral("bank")), Qt::LeftButton);
          },
          [](QWidget* form) { return form->window()->findChild<ExpensesScreen*>()->bankBox()->isVisible(); }}},
        {"expense form: the new expense type row",
         {[](QWidget* host) {
              auto* screen = new ExpensesScreen(host);
              host->layout()->addWidget(screen);
              QTest::mouseClick(screen->formToggle(), Qt::LeftButton);
              return screen->form();
          },
          [](QWidget* form) { QTest::mouseClick(buttonNamed(form, QStringLiteral("+ New Expense Type")), Qt::LeftButton); },
          [](QWidget* form) { return form->window()->findChild<ExpensesScreen*>()->typeRow()->isVisible(); }}},
    };
    return all;
}

// Where each button shown in the window sits on the screen.
QHash<QAbstractButton*, QPoint> buttonsOf(QWidget* window)
{
    // The button's address is the key, so a button is recognised afterwards even if its text has
    // changed. Positions are global, so a window that moves or centres itself anew counts as a
    // move of its buttons as well. Hidden buttons are left out, as nobody can aim at them.
    QHash<QAbstractButton*, QPoint> at;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible())
            at.insert(b, b->mapToGlobal(QPoint(0, 0)));
    return at;
}

// A layout change is posted as an event, and handling it may post another for the parent around
// it. Three rounds let a change deep in a dialog work its way out to the window before positions
// are read.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

} // namespace

// The buttons of a dialog stay where they are while hints, messages and
// optional rows come and go in it: a click aimed at one still lands on it.
class TestDialogButtons : public QObject {
    Q_OBJECT

    TestSyncServer server;
    // Parent of what a case opens, so resetting it clears the case away.
    std::unique_ptr<QWidget> host;

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn();
        // The rows must be in the table before fetchBanks is called below, because account()
        // relies on finding both. Two are needed: the bank payment case opens on one and offers
        // the other.
        for (const qint64 id : {1, 2})
            sql::exec("INSERT INTO bank_accounts (id, server_id, branchId, bank_name, account_no, amount, opening_date, "
                      "is_deleted, sync_status) VALUES (?, ?, 7, ?, ?, 1500, '01-01-2026', 0, 'synced')",
                      {id, QStringLiteral("acc-%1").arg(id), QStringLiteral("Bank %1").arg(id), QStringLiteral("AC-%1").arg(id)});
        sql::exec("INSERT INTO cash_in_hand (server_id, branchId, cash_in_hand, sync_status) VALUES ('cash-1', 7, 1000, 'synced')");
        QVERIFY(Registry::find<BankController>()->fetchBanks());
        host = std::make_unique<QWidget>();
        // The layout belongs to the host. The expense cases add their screen to it and would have
        // none to add to without this line.
        new QVBoxLayout(host.get());
        host->resize(1200, 800);
        host->show();
        // Visibility and global positions mean something only once the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    }
    // Runs after a failed check too, so a dialog left open by one case does not reach the next.
    void cleanup() { host.reset(); }

    void buttonsStayWhileLinesAndRowsAppear_data()
    {
        // The column carries just the name; the test looks up the functions by it, which saves
        // registering Case as a type that test data can hold.
        QTest::addColumn<QString>("name");
        for (const QString& name : cases().keys())
            QTest::newRow(qPrintable(name)) << name;
    }
    void buttonsStayWhileLinesAndRowsAppear()
    {
        QFETCH(QString, name);
        // value() returns a copy, and the const reference keeps that copy alive to the end of the
        // test.
        const Case& c = cases().value(name);
        QWidget* opened = c.open(host.get());
        QVERIFY(QTest::qWaitForWindowExposed(opened->window()));
        settle();
        // The line must be absent at first; if it were already there, the comparison would pass
        // without anything having appeared.
        QVERIFY(!c.appeared(opened));
        // Taken after settling, so that the dialog's first layout is not mistaken for a move.
        const QHash<QAbstractButton*, QPoint> before = buttonsOf(opened->window());
        c.change(opened);
        settle();
        QVERIFY(c.appeared(opened));
        const QHash<QAbstractButton*, QPoint> after = buttonsOf(opened->window());
        int compared = 0;
        for (auto at = before.cbegin(); at != before.cend(); ++at) {
            // A button that the change hid has no place to compare, and one that it brought in is
            // not in before, so neither counts.
            if (!after.contains(at.key()))
                continue;
            // Compares exactly, so a shift of one pixel fails. The message falls back to the
            // object name for buttons that show an icon and no text.
            QVERIFY2(after.value(at.key()) == at.value(),
                     qPrintable(QStringLiteral("\"%1\" moved from (%2, %3) to (%4, %5)")
                                    .arg(at.key()->text().isEmpty() ? at.key()->objectName() : at.key()->text())
                                    .arg(at.value().x())
                                    .arg(at.value().y())
                                    .arg(after.value(at.key()).x())
                                    .arg(after.value(at.key()).y())));
            ++compared;
        }
        // Guards against an empty pass: if fewer than two buttons were compared, the loop has
        // shown too little about the dialog.
        QVERIFY(compared >= 2);
    }
};

DIRU_TEST_MAIN(TestDialogButtons)
#include "tst_dialogbuttons.moc"
