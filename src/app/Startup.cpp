#include "app/Startup.h"

#include "app/Registrations.h"
#include "banking/BankController.h"
#include "banking/BankLedgerController.h"
#include "banking/CashFlowController.h"
#include "banking/CashInHandController.h"
#include "banking/TransactionController.h"
#include "i18n/I18n.h"
#include "i18n/LanguageController.h"
#include "net/ConnectivityController.h"
#include "parties/CustomerController.h"
#include "parties/CustomerLedgerController.h"
#include "parties/SupplierController.h"
#include "parties/SupplierLedgerController.h"
#include "core/database/DatabaseCheck.h"
#include "core/database/DatabaseLock.h"
#include "core/database/DatabaseWatch.h"
#include "core/database/LogAtStart.h"
#include "core/database/SideFiles.h"
#include "core/FirstFrame.h"
#include "core/database/OfflineDB.h"
#include "core/Registry.h"
#include "core/TextRuns.h"
#include "shell/home/SecureLockController.h"
#include "shell/home/TimeController.h"
#include "users/UserController.h"
#include "documents/PdfFontHelper.h"
#include "net/ApiService.h"
#include "payroll/EmployeeController.h"
#include "payroll/EmployeeSalaryController.h"
#include "payroll/ExpenditureController.h"
#include "payroll/ExpensesTypeController.h"
#include "products/ProductLedgerController.h"
#include "products/ProductsController.h"
#include "products/UnitController.h"
#include "purchases/PurchaseController.h"
#include "purchases/PurchaseDetailsController.h"
#include "purchases/PurchaseReturnController.h"
#include "purchases/PurchaseReturnDetailsController.h"
#include "sales/SalesCardsController.h"
#include "sales/SalesController.h"
#include "sales/SalesDetailsController.h"
#include "sales/SalesReturnController.h"
#include "sales/SalesReturnDetailsController.h"
#include "settings/DatabaseFiles.h"
#include "settings/ShopDetailsController.h"
#include "settings/ui/DatabaseProblem.h"
#include "sync/SyncManager.h"
#include "shell/Vendaro.h"
#include "widgets/Dialogs.h"
#include "widgets/Navigation.h"
#include "widgets/Theme.h"
#include "widgets/WheelGuard.h"

#include <QApplication>

namespace Startup {
namespace {

// Says why the start ends.
void tell(const QString& why)
{
    Dialogs::inform(nullptr, tk("warning"), why, tk("ok"));
}

// What the start put back beside the database before anything opened it,
// or what it kept aside instead, said once the file opened.
void tellSettled(const QString& database, const LogAtStart::Settled& settled)
{
    if (!settled.otherAtLogName.isEmpty())
        tell(tk("database_other_log_kept").arg(isolatedPath(settled.otherAtLogName), isolatedPath(SideFiles::logOf(database))));
    if (settled.mirrorPutBack) {
        QString said = tk("database_log_copy_put_back").arg(isolatedPath(SideFiles::logOf(database)));
        if (!settled.displaced.isEmpty())
            said += QStringLiteral("\n\n") + tk("database_log_other_kept_aside").arg(isolatedPath(settled.displaced));
        if (!settled.logLeftThere.isEmpty())
            said += QStringLiteral("\n\n")
                + tk("database_moved_log_left").arg(isolatedPath(settled.movedFrom), isolatedPath(settled.logLeftThere));
        tell(said);
    }
    const auto when = [](const QDateTime& at) { return isolated(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))); };
    for (const LogAtStart::Unplayed& kept : settled.movedAside)
        tell(tk("database_log_mirror_kept_aside")
                 .arg(isolatedPath(database), QString::number(kept.bookings), when(kept.last), isolatedPath(kept.path)));
    for (const LogAtStart::Unplayed& waiting : settled.waiting)
        tell(tk("database_log_mirror_waiting")
                 .arg(isolatedPath(waiting.of), QString::number(waiting.bookings), when(waiting.last), isolatedPath(waiting.path)));
}

// Says that the file is in use by a running copy.
void refuseSecondCopy()
{
    tell(tk("database_in_use"));
}

} // namespace

void registerOnDemand()
{
    Registry::lazyPut<BankController>();
    Registry::lazyPut<BankLedgerController>();
    Registry::lazyPut<CashFlowController>();
    Registry::lazyPut<CashInHandController>();
    Registry::lazyPut<TransactionController>();
    Registry::lazyPut<LanguageController>();
    Registry::lazyPut<ConnectivityController>();
    Registry::lazyPut<CustomerController>();
    Registry::lazyPut<CustomerLedgerController>();
    Registry::lazyPut<SupplierController>();
    Registry::lazyPut<SupplierLedgerController>();
    Registry::lazyPut<EmployeeController>();
    Registry::lazyPut<EmployeeSalaryController>();
    Registry::lazyPut<ExpenditureController>();
    Registry::lazyPut<ExpensesTypeController>();
    Registry::lazyPut<ProductLedgerController>();
    Registry::lazyPut<ProductsController>();
    Registry::lazyPut<UnitController>();
    Registry::lazyPut<PurchaseController>();
    Registry::lazyPut<PurchaseDetailsController>();
    Registry::lazyPut<PurchaseReturnController>();
    Registry::lazyPut<PurchaseReturnDetailsController>();
    Registry::lazyPut<SalesCardsController>();
    Registry::lazyPut<SalesController>();
    Registry::lazyPut<SalesDetailsController>();
    Registry::lazyPut<SalesReturnController>();
    Registry::lazyPut<SalesReturnDetailsController>();
    Registry::lazyPut<SecureLockController>();
    Registry::lazyPut<TimeController>();
    Registry::lazyPut<ShopDetailsController>();
    Registry::lazyPut<UserController>();
}

void registerControllers()
{
    // Every controller is registered first, to be built at its first lookup
    // (the units and payroll controllers wait for their screens; the user
    // controller is looked up by the product ledger's construction).
    registerOnDemand();
    // Each put runs the controller's start hook at once, in the shop's
    // start-up order. No hook reads a table whole: lists and figures are read
    // by query when a screen asks.
    // 1. The lock of the home page's figures: reads its stored flag.
    Registry::put(new SecureLockController());
    // 2. The product ledger (its construction looks up the user controller,
    //    whose start hook so runs first): downloads and uploads its rows.
    Registry::put(new ProductLedgerController());
    // 3. The signed-in user: current user, silent re-sign-in, users download
    //    and upload. Built in step 2; the instance found stays.
    Registry::find<UserController>();
    // 4. The REST client.
    ApiService::instance().initialize();
    // 5. The return records (registering their lines first): pulls the records.
    Registry::put(new SalesReturnController());
    // 6. The customers (registering the customer ledger first): starts the ledger's download and upload, then the customers' sync.
    Registry::put(new CustomerController());
    // 7. The cash book: downloads the branch's rows.
    Registry::put(new CashFlowController());
    // 8. The return lines: the instance of step 5 stays; it pulls and
    //    uploads at its registration there.
    Registry::find<SalesReturnDetailsController>();
    // 9. The catalogue: uploads pending products, pulls the branch's.
    Registry::put(new ProductsController());
    // 10. The suppliers: syncs with status, uploads pending ones.
    Registry::put(new SupplierController());
    // 11. The supplier ledger: syncs with status, uploads pending rows.
    Registry::put(new SupplierLedgerController());
    // 12. The business record: loads it, then syncs it.
    Registry::put(new ShopDetailsController());
    // 13. The journal: uploads pending rows, downloads the branch's.
    Registry::put(new TransactionController());
    // 14. The cash in hand: loads the record and downloads the branch's.
    Registry::put(new CashInHandController());
    // 15. The language: reads the stored choice and switches to it.
    Registry::put(new LanguageController());
    // 16. The sales (registering their lines first, which pull and
    //     upload): pulls both.
    Registry::put(new SalesController());
    // 17. The bank accounts: loads them and downloads the branch's.
    Registry::put(new BankController());
    // 18. The bank ledger: downloads the branch's rows.
    Registry::put(new BankLedgerController());
    // 19. The sale lines again: the instance of step 16 stays.
    Registry::find<SalesDetailsController>();
    // 20. The purchase lines: upload pending ones, pull the branch's.
    Registry::put(new PurchaseDetailsController());
    // 21. The purchases: pull the branch's, upload pending ones.
    Registry::put(new PurchaseController());
    // 22. The supplier ledger again: the instance of step 11 stays.
    // 23. The online flag: its probe and the system's network notices, whose
    //     backend takes a while to load, once the first window has been drawn
    //     (not when the dashboard opens).
    FirstFrame::later(QCoreApplication::instance(), [] { Registry::find<ConnectivityController>(); });
}

Vendaro* run()
{
    // Connections and the PDF fonts wait until the login window has been drawn.
    FirstFrame::hold();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        Theme::apply(*app);
        WheelGuard::install(*app);
    }
    // What the start may have to say, it says in the stored language.
    LanguageController().onInit();
    // The registrations first: a restore at the start ends the session
    // through them, and constructing a controller may need another area's
    // controller through them.
    Registrations::registerAll();
    const QString database = OfflineDB::_getDatabasePath();
    // A copy already running on the file, whoever runs this one, is said
    // before anything is checked or touched beside it.
    if (DatabaseLock::heldElsewhere(database)) {
        refuseSecondCopy();
        return nullptr;
    }
    // A folder or file that can't be written is named before anything is made in it.
    if (const DatabaseCheck::Finding access = DatabaseCheck::access(database); !access.usable()) {
        DatabaseProblem::resolveAtStart(access);
        return nullptr;
    }
    // One copy per database file, before anything touches the files beside it.
    QString whyNoLock;
    switch (DatabaseLock::hold(database, &whyNoLock)) {
    case DatabaseLock::Hold::Held:
        break;
    case DatabaseLock::Hold::HeldElsewhere:
        refuseSecondCopy();
        return nullptr;
    case DatabaseLock::Hold::Unavailable:
        tell(tk("database_lock_unavailable").arg(isolated(whyNoLock)));
        return nullptr;
    }
    // A restore cut short is finished (or the start ends) before anything
    // beside the database is touched: its checked copy waits there.
    if (!DatabaseProblem::finishCutRestore())
        return nullptr;
    // What the log at the name lacks is put back from its second name or its
    // mirror (removed, cut, written over), and then judged like any log.
    const LogAtStart::Settled settled = LogAtStart::settle(database);
    if (!settled.failure.isEmpty()) {
        DatabaseProblem::resolveAtStart({DatabaseCheck::Verdict::Unreadable, settled.failurePath, settled.failure});
        return nullptr;
    }
    // What a killed import or export left beside the database goes next, and
    // a journal SQLite would never play back.
    DatabaseFiles::removeLeftovers();
    DatabaseCheck::removeStaleJournal(database);
    // After a run that did not end cleanly, the file and its log are checked
    // together before anything is booked: a log written on another state of
    // the file (a backup copied back by hand beside it) is named, and so is
    // damage SQLite's own check finds.
    if (DatabaseCheck::logLeftBehind(database)) {
        const std::optional<DatabaseCheck::Finding> checked = DatabaseProblem::checkAfterUncleanEnd(database);
        if (!checked || !DatabaseProblem::resolveAtStart(*checked))
            return nullptr;
    }
    OfflineDB::init();
    // A file that can't be used is named, and nothing opens on it.
    if (OfflineDB::state() == OfflineDB::State::Unusable && !DatabaseProblem::resolveAtStart(OfflineDB::problem()))
        return nullptr;
    tellSettled(database, settled);
    // A restore an earlier run was cut short in before anything moved is
    // said, and done again if asked, once the old file is open as it was.
    DatabaseProblem::sayRestoreNotDone();
    // Bookings kept in a copy while an earlier run went on without its file
    // are named until they are restored or put aside.
    DatabaseProblem::nameKeptCopies();
    // 3. The PDF fonts (no page before sign-in needs them).
    FirstFrame::later(QCoreApplication::instance(), [] { PdfFontHelper::init(); });
    registerControllers();
    // The push listeners, once: they write the rows pushed to them into the
    // tables, and the pages that show those tables read them again.
    SyncManager::instance().connectAll();

    auto* window = new Vendaro();
    Navigation::setRoot(Navigation::Route::Login);
    window->show();
    window->fixToWorkArea();
    FirstFrame::releaseAfterFirstPaint(window);
    // Damage met while running, or the file moved away, is said once; what is
    // kept of a file or log no longer at its name at the end is said before
    // the window goes.
    QObject::connect(&DatabaseWatch::notifier(), &DatabaseWatch::Notifier::halted, window,
                     [window] { DatabaseProblem::tellHalted(window); });
    QObject::connect(&DatabaseWatch::notifier(), &DatabaseWatch::Notifier::refused, window,
                     [window] { DatabaseProblem::tellKeptAtRefusal(window); });
    // The log's mirror off is said for as long as it is off.
    const auto sayMirror = [window] {
        const std::optional<DatabaseWatch::MirrorOff> off = DatabaseWatch::mirrorOff();
        window->setStandingNotice(off ? tk("database_log_mirror_off").arg(isolatedPath(off->folder), isolated(off->why))
                                      : QString());
    };
    QObject::connect(&DatabaseWatch::notifier(), &DatabaseWatch::Notifier::mirrorChanged, window, sayMirror);
    sayMirror();
    DatabaseProblem::keepBeforeClosing(window);
    return window;
}

} // namespace Startup
