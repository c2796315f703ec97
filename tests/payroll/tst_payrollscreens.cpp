/*
 * Drives the employee, salary ledger, payment and expense screens through their widgets, then
 * reads the outcome from the database, the list models and the feedback shown. init gives every
 * test a fresh, signed-in database with the standard books and keeps their employee in ali;
 * cleanup removes canned answers and leftover dialogs so that they do not reach the next test.
 * Most rows are inserted by SQL before the screen is built. Tests that change salaries by SQL
 * under an open screen call reloadFromDatabase afterwards, so that the screen takes up the change.
 */
#include "InLanguage.h"
#include "Ink.h"
#include "PayrollFixtures.h"

#include "banking/BankController.h"
#include "banking/ui/PaymentSelectionWidget.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "i18n/I18n.h"
#include "payroll/EmployeeController.h"
#include "payroll/EmployeeSalaryController.h"
#include "payroll/ExpenditureController.h"
#include "payroll/ExpensesTypeController.h"
#include "payroll/ui/EmployeeFormDialog.h"
#include "payroll/ui/EmployeeLedgerScreen.h"
#include "payroll/ui/EmployeeScreen.h"
#include "payroll/ui/ExpensesScreen.h"
#include "payroll/ui/PayrollWidgets.h"
#include "payroll/ui/SalaryPaymentDialog.h"
#include "widgets/Dialogs.h"
#include "widgets/EmptyState.h"
#include "widgets/ListWindowModel.h"
#include "widgets/Navigation.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

using namespace payroll;

namespace {

// The texts of the feedback pieces drawn over every window.
QStringList feedback()
{
    // The search goes down through each window by object name, so a piece inside a dialog that has
    // another window as parent can be listed twice. Earlier messages still on screen are listed
    // too: finding a text proves that it is shown, not that it is the latest.
    QStringList out;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (const char* name : {"toast", "notification", "messageBar"})
            for (QWidget* w : top->findChildren<QWidget*>(QLatin1String(name)))
                out << w->property("message").toString();
    return out;
}

// Writes the salary row alone, with no cash or ledger booking beside it. paidOn is text with the
// month first, such as "12-31-2025", and the server_id follows from the id.
void addSalary(qint64 id, qint64 employee, const QString& paidOn, double amount = 100)
{
    sql::exec("INSERT INTO employee_salaries (id, employee_id, amount, paid_on, payment_type, branchId, server_id) "
              "VALUES (?, ?, ?, ?, 'cash', 7, ?)",
              {id, employee, amount, paidOn, QStringLiteral("s-%1").arg(id)});
}

// The name fills both the expense and the type column, and the amount is 12 each time. bank is the
// payment text the list shows and searches; deleted = 1 makes a row the list must hide.
void addExpense(qint64 id, const QString& name, const QString& givenBy, const QString& bank, int deleted = 0)
{
    sql::exec("INSERT INTO tbl_expenditure (id, expense, amount, date, time, given_by, details, type, bank, branchId, "
              "server_id, is_deleted) VALUES (?, ?, 12, '01-02-2026', '10:00:00 AM', ?, 'note', ?, ?, 7, ?, ?)",
              {id, name, givenBy, name, bank, QStringLiteral("x-%1").arg(id), deleted});
}

// The widgets drawn over w: the visible ones stacked above it, or above one
// of the widgets it sits in, that overlap it.
QList<QWidget*> drawnOver(QWidget* w)
{
    QList<QWidget*> over;
    QWidget* window = w->window();
    // Rectangles are compared in window coordinates, since widgets at different depths have
    // different origins.
    const QRect own(w->mapTo(window, QPoint()), w->size());
    // Qt keeps child widgets in stacking order, the topmost last, so the siblings after this one
    // lie above it. Climbing to the window repeats this for each ancestor, because whatever covers
    // an ancestor can cover w as well. For a w that is itself a window the loop does not run and
    // the list stays empty.
    for (QWidget* in = w; in != window; in = in->parentWidget()) {
        const QObjectList stacked = in->parentWidget()->children();
        for (qsizetype i = stacked.indexOf(in) + 1; i < stacked.size(); ++i) {
            auto* above = qobject_cast<QWidget*>(stacked.at(i));
            // Hidden widgets cover nothing, and child windows such as dialogs are placed on the
            // screen rather than within this window.
            if (above && above->isVisible() && !above->isWindow()
                && QRect(above->mapTo(window, QPoint()), above->size()).intersects(own))
                over << above;
        }
    }
    return over;
}

} // namespace

// The payroll screens' logic, offscreen.
class TestPayrollScreens : public QObject {
    Q_OBJECT

    TestSyncServer server;
    // Set anew by init. The tests count on id 11 and a salary of 250.
    EmployeeModel ali;

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn();
        ali = standardBooks();
    }
    void cleanup()
    {
        Dialogs::clearTestAnswers();
        PayrollWidgets::setDayAnswer({});
        // Dialogs opened by a screen may outlive the test's checks, and feedback() would find
        // their messages in the next test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->deleteLater();
        // deleteLater takes effect when events are processed; this short wait lets it happen
        // before the next test begins.
        QTest::qWait(1);
    }

    // ---- employees ----------------------------------------------------------------------

    void viewsAndKeysWithTheSearchFocused()
    {
        EmployeeScreen screen;
        screen.resize(1200, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.body()->currentWidget(), screen.table());
        QCOMPARE(screen.listModel()->rowCount(), 1);
        // The keys are sent to the search field on purpose: the view shortcuts must work there too
        // and not be swallowed as typing.
        screen.searchField()->setFocus();
        QTest::keyClick(screen.searchField(), Qt::Key_G, Qt::ControlModifier);
        QVERIFY(screen.isGridView());
        QCOMPARE(screen.cards().size(), 1);
        QTest::keyClick(screen.searchField(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(!screen.isGridView());
        QTest::keyClicks(screen.searchField(), "ALI");
        QCOMPARE(screen.listModel()->rowCount(), 1); // the name in any case
        // With no match the body swaps the table for the empty state instead of showing a table
        // without rows.
        screen.searchField()->setText("nobody");
        QCOMPARE(screen.body()->currentWidget(), screen.emptyState());
        QCOMPARE(screen.emptyState()->lineLabel()->text(), QStringLiteral("No Employees Found"));
    }

    // A tap on the card itself, not on one of its buttons, opens the ledger.
    void cardTapOpensTheLedger()
    {
        // A host that records pushed pages instead of showing them. It owns them and deletes them
        // at the end, since nothing else here takes them over.
        struct Pages : Navigation::Host {
            ~Pages() override { qDeleteAll(pushed); }
            void setRootPage(QWidget*) override {}
            void pushPage(QWidget* page) override { pushed << page; }
            void popPage() override {}
            QWidget* currentPage() const override { return pushed.isEmpty() ? nullptr : pushed.last(); }
            int depth() const override { return int(pushed.size()); }
            QWidget* hostWindow() override { return nullptr; }
            QList<QWidget*> pushed;
        } pages;
        Navigation::setHost(&pages);
        EmployeeScreen screen;
        screen.resize(1000, 700);
        screen.show();
        screen.setGridView(true);
        QWidget* card = screen.cards().first();
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 8));
        // Released before the checks, because a failing QCOMPARE returns at once and Navigation
        // would be left with a pointer to a host that has gone out of scope.
        Navigation::releaseHost(&pages);
        QCOMPARE(pages.pushed.size(), 1);
        QVERIFY(qobject_cast<EmployeeLedgerScreen*>(pages.pushed.first()));
    }

    void paidCardsAndTheTablesPay()
    {
        // Dated today, so the salary counts as paid for the current month whenever the test runs.
        addSalary(1, ali.id, Constants::dateformate());
        EmployeeScreen screen;
        screen.setGridView(true);
        QCOMPARE(screen.cards().size(), 1);
        QWidget* card = screen.cards().first();
        QVERIFY(card->property("paid").toBool());
        auto* pay = card->findChild<QToolButton*>("payAction");
        QVERIFY(!pay->isEnabled());
        QCOMPARE(pay->toolTip(), QStringLiteral("Salary already paid this month"));
        QVERIFY(card->findChild<QLabel*>("paidBadge")->text().contains(Constants::dateformate()));
        sql::exec("UPDATE employee_salaries SET paid_on = '01-01-2000'");
        Registry::find<EmployeeSalaryController>()->reloadFromDatabase(); // the cards redraw
        // The cards are asked for again because a redraw may replace them; card and pay from above
        // must not be used after the reload.
        QVERIFY(!screen.cards().first()->property("paid").toBool());
        QVERIFY(screen.cards().first()->findChild<QToolButton*>("payAction")->isEnabled());
    }

    void addDialogValidatesAndDefaults()
    {
        EmployeeScreen screen;
        EmployeeFormDialog* d = screen.showAddEmployeeDialog();
        // Saving the untouched form must fail and mark the four required fields. isHidden() is
        // used because it tells whether the label itself was hidden, whatever the state of the
        // windows around it.
        QVERIFY(!d->save());
        for (auto f : {EmployeeFormDialog::FullName, EmployeeFormDialog::Contact, EmployeeFormDialog::Designation,
                       EmployeeFormDialog::JoiningDate})
            QVERIFY(!d->requiredLabel(f)->isHidden());
        QVERIFY(d->requiredLabel(EmployeeFormDialog::Cnic)->isHidden());
        QCOMPARE(d->field(EmployeeFormDialog::Salary)->text(), QString());
        d->field(EmployeeFormDialog::FullName)->setText("  Sara  ");
        d->field(EmployeeFormDialog::Contact)->setText("0300");
        d->field(EmployeeFormDialog::Designation)->setText("Cook");
        d->field(EmployeeFormDialog::Salary)->setText("lots");
        // Answers the day picker in place of a user, so the click below fills the field without a
        // calendar. The 9th of March becomes "03-09-2026", month first.
        PayrollWidgets::setDayAnswer([] { return QDate(2026, 3, 9); });
        QTest::mouseClick(d->field(EmployeeFormDialog::JoiningDate), Qt::LeftButton);
        QCOMPARE(d->field(EmployeeFormDialog::JoiningDate)->text(), QStringLiteral("03-09-2026"));
        QVERIFY(!d->save()); // a salary that is no number is refused, not stored as 0
        QVERIFY(feedback().contains("Salary: \"lots\" is not a number"));
        QCOMPARE(text("SELECT COUNT(*) FROM employees WHERE name = 'Sara'"), QStringLiteral("0"));
        d->field(EmployeeFormDialog::Salary)->setText("25,000");
        QVERIFY(d->save());
        // Shows what saving makes of the input: the spaces around the name are gone, the grouping
        // comma in "25,000" is accepted, and the CNIC left blank is stored as "0000".
        QCOMPARE(text("SELECT printf('%s|%s|%g|%s', name, cnic, salary, joining_date) FROM employees WHERE name = 'Sara'"),
                 QStringLiteral("Sara|0000|25000|03-09-2026"));
        QVERIFY(feedback().contains("Employee added successfully"));
        // The employee of the standard books and the new one; the open screen has taken up the
        // addition without a reload by the test.
        QCOMPARE(screen.listModel()->rowCount(), 2);
    }

    // A contact typed in Arabic digits, or the Eastern Arabic-Indic ones of
    // Pashto, is stored in Latin digits, as a customer's phone is.
    void aContactInArabicDigitsIsStoredInLatinOnes()
    {
        EmployeeScreen screen;
        EmployeeFormDialog* d = screen.showAddEmployeeDialog();
        d->field(EmployeeFormDialog::FullName)->setText("Sara");
        // The first four digits are Arabic-Indic and the last seven Eastern Arabic-Indic, so both
        // ranges are covered in one value. The hyphen has to stay as it is.
        d->field(EmployeeFormDialog::Contact)->setText(QStringLiteral("٠٣٠٠-۱۲۳۴۵۶۷"));
        d->field(EmployeeFormDialog::Designation)->setText("Cook");
        d->field(EmployeeFormDialog::Salary)->setText("25000");
        d->field(EmployeeFormDialog::JoiningDate)->setText("03-09-2026");
        QVERIFY(d->save());
        QCOMPARE(text("SELECT contact FROM employees WHERE name = 'Sara'"), QStringLiteral("0300-1234567"));
    }

    void editKeepsIdsAndDeleteAsks()
    {
        EmployeeScreen screen;
        // Given an id, the same dialog opens filled from that employee and saves over the row
        // instead of adding one.
        EmployeeFormDialog* d = screen.showAddEmployeeDialog(ali.id);
        QCOMPARE(d->field(EmployeeFormDialog::Salary)->text(), QStringLiteral("250.0"));
        d->field(EmployeeFormDialog::Designation)->setText("Manager");
        d->field(EmployeeFormDialog::JoiningDate)->setText("01-05-2026");
        d->field(EmployeeFormDialog::Contact)->setText("0300-1");
        QVERIFY(d->save());
        QCOMPARE(text("SELECT printf('%d|%s|%s', id, server_id, designation) FROM employees"), QStringLiteral("11|e-11|Manager"));
        QVERIFY(feedback().contains("Employee updated successfully"));

        // First the question is answered with no, which must leave the employee in the list; then
        // with yes, where the body of the question is kept for comparison.
        Dialogs::Answers no;
        no.confirm = [](const QString&, const QString&) { return false; };
        Dialogs::setTestAnswers(no);
        screen.confirmDeleteEmployee(ali.id);
        QCOMPARE(screen.listModel()->rowCount(), 1);
        Dialogs::Answers yes;
        QString asked;
        yes.confirm = [&](const QString&, const QString& body) {
            asked = body;
            return true;
        };
        Dialogs::setTestAnswers(yes);
        screen.confirmDeleteEmployee(ali.id);
        // The two escapes are Unicode isolate marks around the name. They keep a name written in
        // the other direction from reordering the sentence.
        QCOMPARE(asked, QStringLiteral("Are you sure you want to delete \u2068Ali Raza\u2069? This action cannot be undone."));
        QCOMPARE(screen.body()->currentWidget(), screen.emptyState());
        // The row is still there after the delete: it is marked with status 0 and the list leaves
        // it out.
        QCOMPARE(text("SELECT status FROM employees"), QStringLiteral("0"));
        QVERIFY(feedback().contains("Employee deleted"));
    }

    // With the new balance and the bank choice shown, Confirm stays in view.
    void paymentDialogKeepsItsButtonsInView()
    {
        EmployeeScreen screen;
        SalaryPaymentDialog* d = screen.viewPayments(ali.id);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        d->amountField()->clear();
        // Paying 300 against a salary of 250 brings up the new balance, and the online method
        // brings up the bank choice, so the dialog is at its fuller height.
        QTest::keyClicks(d->amountField(), "300");
        d->findChild<PaymentSelectionWidget*>()->choose(PaymentMethod::onlineTransfer);
        QPushButton* confirm = d->confirmButton();
        // A button cut off by the edge of a parent has a visible region smaller than its own
        // rectangle. The check is retried because the layout settles after the choice.
        QTRY_COMPARE(confirm->visibleRegion(), QRegion(confirm->rect()));
        // The button can be whole inside the dialog while the dialog hangs off the screen, so the
        // frame is checked as well.
        QVERIFY(d->screen()->availableGeometry().contains(d->frameGeometry()));
    }

    // A refusal says why in a line of its own above the buttons, whole, left
    // to right and right to left: the buttons neither move nor get covered.
    void paymentRefusalLeavesTheButtonsBe_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }
    void paymentRefusalLeavesTheButtonsBe()
    {
        QFETCH(QString, language);
        // Made before the screen, so that the screen is built in the language and direction of the
        // case.
        const InLanguage speaking(language);
        EmployeeScreen screen;
        SalaryPaymentDialog* d = screen.viewPayments(ali.id);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QList<QPushButton*> buttons;
        // Cancel is looked up by its English caption in both cases, and the refusal below is
        // compared in English too; what differs for these checks is the direction.
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Cancel") || b == d->confirmButton())
                buttons << b;
        QCOMPARE(buttons.size(), 2);
        // Positions are taken relative to the dialog, not to the button's parent, so a move of the
        // whole button row is noticed too.
        const auto placed = [&] {
            QList<QRect> at;
            for (QPushButton* b : buttons)
                at << QRect(b->mapTo(d, QPoint()), b->size());
            return at;
        };
        const QList<QRect> before = placed();
        d->amountField()->selectAll();
        // A valid number in form but far over the limit, so the dialog refuses it when confirming.
        QTest::keyClicks(d->amountField(), "1e300");
        QVERIFY(!d->confirm());
        // Layout changes are posted, not done at once. Without these two calls the positions would
        // be compared before the error line could push anything, and the check would prove
        // nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        QCOMPARE(placed(), before);
        // Unmoved buttons could still lie under the message, so the widgets stacked above them are
        // checked as well.
        for (QPushButton* b : buttons)
            QCOMPARE(drawnOver(b), QList<QWidget*>());
        auto* line = d->findChild<QLabel*>("saveError");
        QVERIFY(line && line->isVisible());
        QCOMPARE(line->text(), QStringLiteral("\"1e300\" is beyond the largest number a field takes (999,999,999,999.99)"));
        QCOMPARE(line->visibleRegion(), QRegion(line->rect()));
        // A wrapped label needs more height the narrower it is. With less than heightForWidth its
        // last lines would be cut off, although the label itself is fully visible.
        QVERIFY(line->height() >= line->heightForWidth(line->width()));
    }

    void paymentDialogBalanceAndMethods()
    {
        EmployeeScreen screen;
        SalaryPaymentDialog* d = screen.viewPayments(ali.id);
        QVERIFY(d);
        // The field starts with the full salary of 250. Paying exactly that leaves nothing over,
        // so no new balance is shown.
        QCOMPARE(d->amountField()->text(), QStringLiteral("250.00"));
        QVERIFY(d->newBalanceLabel()->isHidden());
        d->amountField()->clear();
        QTest::keyClicks(d->amountField(), "300");
        QVERIFY(!d->newBalanceLabel()->isHidden());
        // The salary less the amount typed: 250 - 300 = -50.
        QVERIFY(d->newBalanceLabel()->text().contains("-50.00"));
        d->picker()->choose(PaymentMethod::onlineTransfer);
        QVERIFY(!d->confirm()); // no bank picked
        const QLabel* why = d->findChild<QLabel*>("saveError");
        QVERIFY(why);
        QCOMPARE(why->text(), QStringLiteral("Please select a bank account"));
        // The refused payment must not have left a row behind.
        QCOMPARE(count("employee_salaries"), 0);
        d->picker()->pickBank(0);
        QVERIFY(d->confirm());
        // The account starts at 400 in the standard books, so 400 - 300 leaves 100.
        QCOMPARE(real("SELECT amount FROM bank_accounts WHERE id = 5"), 100.0);
        QCOMPARE(text("SELECT bank_info FROM employee_salaries"), QStringLiteral("AC-5"));
        QVERIFY(feedback().contains("Salary payment processed successfully"));

        SalaryPaymentDialog* again = screen.viewPayments(ali.id); // starts on cash with no bank
        QCOMPARE(again->payment().method(), QStringLiteral("cash"));
        again->picker()->choose(PaymentMethod::cheque);
        // For a cheque the note row gives way to the cheque field, and the text of that field is
        // what lands in the notes column.
        QVERIFY(again->noteField()->parentWidget()->isHidden());
        again->picker()->chequeField()->setPlainText("CHQ-1");
        QVERIFY(again->confirm());
        QCOMPARE(text("SELECT notes FROM employee_salaries WHERE payment_type = 'cheque'"), QStringLiteral("CHQ-1"));

        // With the employee gone there is nobody to pay: viewPayments returns null and says why,
        // so callers have to check the pointer.
        sql::exec("DELETE FROM employees");
        QVERIFY(!screen.viewPayments(ali.id));
        QVERIFY(feedback().contains("Employee not found"));
    }

    void ledgerApplyClearAndDelete()
    {
        addSalary(1, ali.id, "12-31-2025", 10);
        addSalary(2, ali.id, "01-15-2026", 20);
        addSalary(3, ali.id, "01-31-2026", 30);
        addSalary(4, 99, "01-20-2026", 40); // someone else's
        EmployeeLedgerScreen screen(ali.id, ali.name);
        QCOMPARE(screen.model()->rowCount(), 3);
        // 10 + 20 + 30; the 40 paid to employee 99 is left out of both the rows and the total.
        QCOMPARE(screen.totalLabel()->text(), QStringLiteral("PKR 60.00"));
        QCOMPARE(screen.salaryLabel()->text(), QStringLiteral("PKR 250.00"));
        screen.fromField()->setText("01-01-2026");
        screen.applyDateFilters(); // only one day picked: nothing happens
        QCOMPARE(screen.model()->rowCount(), 3);
        // The filter fields take the day first, unlike paid_on, which has the month first. This is
        // the 31st of January, so the range takes in the salaries of 20 and 30 and leaves out the
        // one from December.
        screen.toField()->setText("31-01-2026");
        screen.applyDateFilters();
        QCOMPARE(screen.model()->rowCount(), 2);
        QCOMPARE(screen.salaryAt(0).id, qint64(3)); // newest first
        // A reload after a write (a delete) keeps this screen's range.
        screen.deleteSalary(0);
        // Salary 3 is deleted and salary 2 is left. Had the reload dropped the range, the December
        // salary would be back and the count would be 2.
        QCOMPARE(screen.model()->rowCount(), 1);
        QCOMPARE(screen.totalLabel()->text(), QStringLiteral("PKR 20.00"));
        // The 1st to the 2nd of March, where nothing was paid. Read with the month first it would
        // run from 3 January to 3 February and find the salary of 15 January.
        screen.fromField()->setText("01-03-2026");
        screen.toField()->setText("02-03-2026");
        screen.applyDateFilters();
        QCOMPARE(screen.emptyTexts(), (QStringList{"No salary records found", "Try adjusting your date filters"}));
        screen.clearDateFilters();
        // Without a range the December salary is listed again beside the one of 15 January.
        QCOMPARE(screen.model()->rowCount(), 2);
        sql::exec("DELETE FROM employee_salaries");
        Registry::find<EmployeeSalaryController>()->reloadFromDatabase();
        // The hint depends on the cause: with a range set it suggests changing the dates, without
        // one it suggests adding a record.
        QCOMPARE(screen.emptyTexts(), (QStringList{"No salary records found", "Add a new salary record to get started"}));
    }

    // The history shows each payment's icon, kind, type and day, and its amount
    // (the "+" kept in front right to left) over its notes, newest first; a
    // long history is read a page at a time and a new payment comes in place.
    void ledgerHistoryRows()
    {
        // Each salary is one day later than the one before and its amount equals its number, so a
        // row shows by its amount which salary it is. Number 450 falls 450 days after 1 January
        // 2024, a leap year, which is 26 March 2025.
        for (int i = 1; i <= 450; ++i)
            addSalary(i, ali.id, QDate(2024, 1, 1).addDays(i).toString("MM-dd-yyyy"), i);
        sql::exec("UPDATE employee_salaries SET notes = 'May' WHERE id = 450");
        EmployeeLedgerScreen screen(ali.id, ali.name);
        const QAbstractItemModel* m = screen.history()->model();
        QCOMPARE(m->rowCount(), 450);
        QCOMPARE(screen.countLabel()->text(), QStringLiteral("450 records"));
        QVERIFY(!m->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("SALARY PAYMENT\nCASH  03-26-2025"));
        // U+200E is the left-to-right mark that holds the "+" in front. The notes follow on a
        // second line, which is missing for a salary without notes, as the last row shows.
        QCOMPARE(m->index(0, 2).data().toString(), QString(QChar(0x200E) + QStringLiteral("+450.00\nMay")));
        QCOMPARE(m->index(0, 2).data(Qt::ForegroundRole).value<QBrush>().color(), Theme::success);
        QCOMPARE(m->index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(m->index(449, 2).data().toString(), QString(QChar(0x200E) + QStringLiteral("+1.00")));

        // Watches from here on, after the first load, so that a reset during construction does not
        // count.
        QSignalSpy resets(m, &QAbstractItemModel::modelReset);
        // It has the highest id but the earliest day, so it belongs in the last row: the order
        // goes by day, not by id.
        addSalary(451, ali.id, "01-01-2023", 5);
        Registry::find<EmployeeSalaryController>()->reloadFromDatabase();
        QCOMPARE(m->rowCount(), 451);
        QCOMPARE(m->index(450, 2).data().toString(), QString(QChar(0x200E) + QStringLiteral("+5.00")));
        // The row has to be inserted into the model as it stands; a reset would make the view lose
        // its selection.
        QCOMPARE(resets.size(), 0);
    }

    // A shop that counts in afghanis sees afghanis on the staff member's ledger.
    void ledgerNamesTheShopCurrency()
    {
        SessionShop shop;
        shop.currency = QStringLiteral("AFN");
        Session::instance().setShop(shop);
        addSalary(1, ali.id, "12-31-2025", 10);
        EmployeeLedgerScreen screen(ali.id, ali.name);
        // The shop is put back before the checks, since a failing one returns early and would
        // leave AFN to later tests. The labels keep the text they were built with.
        Session::instance().setShop({});
        QCOMPARE(screen.totalLabel()->text(), QStringLiteral("AFN 10.00"));
        QCOMPARE(screen.salaryLabel()->text(), QStringLiteral("AFN 250.00"));
    }

    // ---- expenses -----------------------------------------------------------------------

    // Under the application's theme the chosen method alone is filled.
    void expenseMethodShowsTheChosenOne()
    {
        // The theme changes the whole application, so the palette is saved here and put back, with
        // the style sheet cleared, before the first check can return.
        const QPalette before = qApp->palette();
        Theme::apply(*qApp);
        ExpensesScreen screen;
        screen.show();
        QTest::mouseClick(screen.formToggle(), Qt::LeftButton);
        // Cash is the method a cleared form goes back to, so choosing the bank shows that the fill
        // moves with the choice.
        screen.selectMethod("bank");
        const auto fill = [&screen](const char* method) {
            return Ink::background(Ink::picture(screen.methodButton(QString::fromLatin1(method))));
        };
        const QColor chosen = fill("bank");
        const QColor cash = fill("cash");
        qApp->setStyleSheet(QString());
        qApp->setPalette(before);
        QCOMPARE(chosen, Theme::accent);
        QCOMPARE(cash, QColor(Qt::white));
    }

    void expenseFormChecksAndRecords()
    {
        ExpensesScreen screen;
        screen.show();
        QVERIFY(!screen.isFormOpen());
        QCOMPARE(screen.body()->currentWidget(), screen.emptyState());
        QTest::mouseClick(screen.formToggle(), Qt::LeftButton);
        QVERIFY(screen.isFormOpen());
        QCOMPARE(screen.formToggle()->text(), QStringLiteral("Close Form"));
        // The form is checked step by step: first the type, then the amount, then the bank. Each
        // refusal below is reached by supplying what the one before asked for.
        QVERIFY(!screen.addExpense());
        QVERIFY(feedback().contains("Please select an expense type"));
        screen.newTypeField()->setText("  Rent ");
        QVERIFY(screen.addNewExpenseType());
        QVERIFY(feedback().contains("Expense type added"));
        screen.newTypeField()->setText("Rent");
        QVERIFY(screen.addNewExpenseType());
        screen.newTypeField()->setText("   ");
        QVERIFY(!screen.addNewExpenseType());
        QVERIFY(feedback().contains("Expense type cannot be empty"));
        QCOMPARE(screen.typeBox()->count(), 1); // a name once
        // The signal is raised by hand because a combo box sends activated for a user's choice,
        // not when the index is set from code.
        screen.typeBox()->activated(0);
        screen.amountField()->setText("0");
        QVERIFY(!screen.addExpense());
        QVERIFY(feedback().contains("Please enter a valid amount"));
        screen.amountField()->setText("50");
        screen.selectMethod("bank");
        QVERIFY(!screen.addExpense());
        QVERIFY(feedback().contains("Please select a bank account"));
        screen.bankBox()->activated(0);
        screen.givenByField()->setText("Sara");
        QVERIFY(screen.addExpense());
        QVERIFY(feedback().contains("Expense added successfully"));
        QVERIFY(!screen.isFormOpen());
        QCOMPARE(screen.amountField()->text(), QString()); // cleared
        // A saved expense also resets the method, so the bank chosen here does not carry over to
        // the next expense.
        QCOMPARE(screen.entry().method, QStringLiteral("cash"));
        QCOMPARE(screen.listModel()->rowCount(), 1);
        // 400 in the standard books less the 50 just recorded.
        QCOMPARE(real("SELECT amount FROM bank_accounts WHERE id = 5"), 350.0);
    }

    // Enter adds a new expense type, and walks the form to Save and saves there.
    void expenseFormByKeys()
    {
        ExpensesScreen screen;
        screen.show();
        // Focus and key events go to the active window, so the test activates it and waits before
        // it types.
        QApplication::setActiveWindow(&screen);
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTest::mouseClick(screen.formToggle(), Qt::LeftButton);
        QPushButton* newType = nullptr;
        for (QPushButton* b : screen.form()->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("+ New Expense Type"))
                newType = b;
        QTest::mouseClick(newType, Qt::LeftButton);
        screen.newTypeField()->setFocus();
        QTest::keyClicks(screen.newTypeField(), "Rent");
        QTest::keyClick(screen.newTypeField(), Qt::Key_Return);
        QVERIFY(feedback().contains("Expense type added"));
        QCOMPARE(screen.typeBox()->count(), 1);
        // Adding the type by Enter closes its row again, so the next Enter belongs to the main
        // form.
        QVERIFY(!screen.typeRow()->isVisible());

        screen.typeBox()->setFocus();
        // One type is listed and none is chosen yet; Down picks it as a user would and the entry
        // follows.
        QTest::keyClick(screen.typeBox(), Qt::Key_Down);
        QCOMPARE(screen.entry().type, QStringLiteral("Rent"));
        QTest::keyClick(screen.typeBox(), Qt::Key_Return);
        // The keys go to whichever widget has the focus, so this also checks the order in which
        // Enter moves on: amount, given by, details.
        for (const char* typed : {"50", "Sara", "paid in person"}) {
            QTest::keyClicks(QApplication::focusWidget(), typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        // Three entries have led to the Save button, and the list is still empty: walking the form
        // does not save, the Enter pressed on Save does.
        QCOMPARE(QApplication::focusWidget(), screen.form()->findChild<QPushButton*>("saveExpense"));
        QCOMPARE(screen.listModel()->rowCount(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(feedback().contains("Expense added successfully"));
        QCOMPARE(text("SELECT given_by FROM tbl_expenditure"), QStringLiteral("Sara"));
        QCOMPARE(text("SELECT details FROM tbl_expenditure"), QStringLiteral("paid in person"));
    }

    void failedRecordKeepsTheForm()
    {
        ExpensesScreen screen;
        (void)Registry::find<ExpensesTypeController>()->addExpenseType("Fuel");
        screen.setFormOpen(true);
        screen.typeBox()->activated(0);
        screen.amountField()->setText("20");
        // Makes the write to tbl_expenditure fail, while the form itself is filled in correctly.
        failOn("tbl_expenditure");
        QVERIFY(!screen.addExpense());
        // The texts are joined because contains() on a list compares whole strings, and here just
        // the start of the message is known.
        QVERIFY(feedback().join('|').contains("Failed to add expense: "));
        QVERIFY(screen.isFormOpen());
        QCOMPARE(screen.amountField()->text(), QStringLiteral("20"));
        // The cash still stands at 1000: the failed expense took nothing with it.
        QCOMPARE(real("SELECT cash_in_hand FROM cash_in_hand"), 1000.0);
    }

    // A downloaded expense may name no payment: its chip says Cash, as its details do.
    void blankPaymentShowsCash()
    {
        addExpense(1, "Rent", "Sara", QStringLiteral(""));
        ExpensesScreen screen;
        QAbstractItemModel* model = screen.listModel();
        // Payment is the last column but one; the header check below guards this against a change
        // of columns.
        const int payment = model->columnCount() - 2;
        QCOMPARE(model->headerData(payment, Qt::Horizontal).toString(), QStringLiteral("Payment"));
        QCOMPARE(model->index(0, payment).data().toString(), QStringLiteral("Cash"));
    }

    // The search covers the payment each row shows: "Cash" when it names none.
    void searchFindsThePaymentShown()
    {
        addExpense(1, "Rent", "Sara", "");
        addExpense(2, "Fuel", "Omar", "Cheque: 77");
        addExpense(3, "Tea", "Ali", "Bank 5 (AC-5)");
        // Expense 2 now has NULL as its payment, so it names none, as expense 1 does. Both are
        // shown as Cash and found; the bank payment of expense 3 is not.
        sql::exec("UPDATE tbl_expenditure SET bank = NULL WHERE id = 2");
        ExpensesScreen screen;
        screen.searchField()->setText("cash");
        QCOMPARE(screen.listModel()->rowCount(), 2);
        // The space at the end is part of the search, so it matches nothing, though the letters
        // would match in any case.
        screen.searchField()->setText("CASH ");
        QCOMPARE(screen.listModel()->rowCount(), 0);
    }

    // A held row follows its expense after a write, also once its page has
    // left memory: a newer expense comes first, so it moves down one.
    void heldRowFollowsItsExpense()
    {
        // One recursive statement makes all 1200 rows. They share a date and time with each other
        // and with the expense added later, so those cannot tell which is newest.
        sql::exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
                  "INSERT INTO tbl_expenditure (id, expense, amount, date, time, given_by, branchId, server_id) "
                  "SELECT i, 'Tea ' || i, 12, '01-02-2026', '10:00:00 AM', 'Sara', 7, 'x-' || i FROM n");
        ExpensesScreen screen;
        ListWindowModel* model = screen.listModel();
        screen.table()->setCurrentIndex(model->index(300, 0));
        // The key names the expense itself, while the row number shifts when others are inserted
        // before it.
        const QVariant held = model->keyAt(300);
        for (int row : {500, 700, 900, 1100}) // four other pages: the held row's and the one before it leave memory
            QVERIFY(model->keyAt(row).isValid());
        QVERIFY(!model->window().holds(300));
        addExpense(1201, "Fuel", "Omar", "Cash");
        model->refresh();
        // The move is waited for, as it need not be finished when refresh returns.
        QTRY_COMPARE(screen.table()->currentIndex().row(), 301);
        QCOMPARE(model->keyAt(301), held);
    }

    void editRefillsAndSearchNarrows()
    {
        addExpense(1, "Rent", "Sara", "Bank 5 (AC-5)");
        addExpense(2, "Fuel", "Omar", "Cheque: 77");
        addExpense(3, "Tea", "Ali", "Cash", 1);
        // The row stores its payment as text. Editing turns "Bank 5 (AC-5)" back into account 5,
        // so the banks are loaded first.
        QVERIFY(Registry::find<BankController>()->fetchBanks());
        ExpensesScreen screen;
        QCOMPARE(screen.listModel()->rowCount(), 2); // the deleted one hidden
        screen.searchField()->setText("omar");
        QCOMPARE(screen.listModel()->rowCount(), 1);
        // The searches match given by and payment in any case: "omar" and "CHEQUE" find expense 2,
        // "ac-5" finds expense 1.
        screen.searchField()->setText("CHEQUE");
        QCOMPARE(screen.listModel()->keyAt(0).toLongLong(), qint64(2));
        screen.searchField()->setText("ac-5");
        QCOMPARE(screen.listModel()->keyAt(0).toLongLong(), qint64(1));
        screen.editExpense(screen.listModel()->keyAt(0).toLongLong());
        QVERIFY(screen.isFormOpen());
        QCOMPARE(screen.amountField()->text(), QStringLiteral("12.0"));
        QCOMPARE(screen.entry().method, QStringLiteral("bank"));
        QCOMPARE(screen.entry().account->id, qint64(5));
        QCOMPARE(screen.givenByField()->text(), QStringLiteral("Sara"));
        QVERIFY(screen.addExpense()); // a new expense; the first stays
        // Three seeded rows and the new one; the row marked as deleted is still in the table and
        // counts here.
        QCOMPARE(count("tbl_expenditure"), 4);

        Dialogs::Answers yes;
        yes.confirm = [](const QString&, const QString&) { return true; };
        Dialogs::setTestAnswers(yes);
        // The search for "ac-5" is still set; clearing it brings the other expenses back before
        // the rows are counted for the delete.
        screen.searchField()->clear();
        const int before = screen.listModel()->rowCount();
        screen.confirmDelete(screen.listModel()->keyAt(0).toLongLong());
        QCOMPARE(screen.listModel()->rowCount(), before - 1);
        QVERIFY(feedback().contains("Expense deleted"));
    }
};

DIRU_TEST_MAIN(TestPayrollScreens)
#include "tst_payrollscreens.moc"
