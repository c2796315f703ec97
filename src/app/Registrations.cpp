/*
 * Connects the shell, navigation, home page and printing layers to the areas that serve them, by
 * handing over callbacks instead of letting those layers name the areas. Registering mostly stores
 * lambdas: the controllers are looked up when a page, flow or hook runs, because start-up calls
 * this before it registers any controller. Two lookups are used: find builds a controller that
 * isn't there yet, while findBuilt gives null, and its callers then do nothing or work on the
 * stored state directly. A static flag keeps a repeated call from adding entries twice.
 */
#include "app/Registrations.h"

#include "app/PushListeners.h"
#include "app/SyncDialogEntries.h"
#include "banking/CashInHandController.h"
#include "banking/ui/BankUi.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/Wording.h"
#include "documents/DocumentUi.h"
#include "documents/Printing.h"
#include "i18n/I18n.h"
#include "parties/InvoiceLines.h"
#include "parties/ui/PartiesUi.h"
#include "payroll/ui/PayrollUi.h"
#include "purchases/PurchaseDetailsController.h"
#include "purchases/PurchaseReturnDetailsController.h"
#include "purchases/ui/PurchaseInvoiceScreen.h"
#include "purchases/ui/PurchasesUi.h"
#include "sales/SalesDetailsController.h"
#include "sales/SalesReturnDetailsController.h"
#include "products/ui/ProductsUi.h"
#include "sales/ui/SalesHomeCards.h"
#include "sales/ui/SalesUi.h"
#include "settings/ShopDetailsController.h"
#include "settings/ui/DatabaseImportFlow.h"
#include "settings/ui/SettingsScreen.h"
#include "settings/ui/ShopSettingsScreen.h"
#include "shell/Routes.h"
#include "shell/ShellHooks.h"
#include "shell/home/DashboardContent.h"
#include "shell/home/SecureLockController.h"
#include "users/PasswordHasher.h"
#include "users/SignIn.h"
#include "users/UserController.h"
#include "users/ui/LoginScreen.h"
#include "users/ui/SignUpScreen.h"
#include "users/ui/UsersScreen.h"
#include "widgets/Dialogs.h"
#include "widgets/HomeCards.h"
#include "widgets/Icons.h"
#include "widgets/Navigation.h"
#include "widgets/ScreenTable.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

namespace Registrations {
namespace {

void registerUsers()
{
    // The result is dropped on purpose: the lookup is made for its effect, which is that the user
    // controller exists afterwards.
    Session::instance().setUserKeeper([] { Registry::find<UserController>(); });
    // The login page reads the business record anew (its logo), e.g. after a
    // database was restored.
    Navigation::addPage(Navigation::Route::Login, [](const QVariantMap&, QWidget*) {
        // Called before the screen is constructed, so the reload is asked for on each visit to the
        // login page, not just the first.
        Registry::find<ShopDetailsController>()->loadShopDetails();
        return new LoginScreen();
    });
    Navigation::addPage(Navigation::Route::SignUp, [](const QVariantMap&, QWidget*) { return new SignUpScreen(); });
    Navigation::addPage(Navigation::Route::Users,
                        [](const QVariantMap&, QWidget* from) { return new UsersScreen(from); });
    // Clears the user first and shows the login page last, on both branches. FilePutInPlace below
    // runs this flow by its route, so a change here also alters what happens after a database is
    // replaced.
    Navigation::addFlow(Navigation::Route::SignOut, [](QWidget*) {
        if (auto* users = Registry::findBuilt<UserController>())
            users->clearUserData();
        else // a restore at the start, before any controller
            SignIn::forgetRemembered();
        Navigation::setRoot(Navigation::Route::Login);
    });
    // The lock was the other file's: set by its remembered sign-in, lifted by
    // its user's password. Lifted once the home page is gone.
    Navigation::addFlow(Navigation::Route::FilePutInPlace, [](QWidget* from) {
        // Signing out comes first because it replaces the root page; lifting the lock earlier
        // would unlock the figures while the home page still stood. With no lock controller built,
        // the stored flag is removed instead, so the controller built later doesn't read the old
        // file's lock.
        Navigation::run(Navigation::Route::SignOut, from);
        if (auto* lock = Registry::findBuilt<SecureLockController>())
            lock->setLockState(false);
        else // a restore at the start, before any controller
            Preferences::remove(Preferences::kSecureLockState);
    });
    // Opening the home page sends pending users.
    HomeCards::onPageOpened([] {
        if (auto* users = Registry::findBuilt<UserController>())
            users->uploadPendingUsersViaSocket();
    });
}

void registerBanking()
{
    BankUi::registerScreens();
    // The home page's opening refreshes the cash in hand its cash card shows.
    HomeCards::onPageOpened([] {
        // Opening the page never builds the controller; without one there is no download.
        if (auto* cash = Registry::findBuilt<CashInHandController>())
            cash->downloadCashInHandFromServer();
    });
}

// A ledger page's reader of invoice lines over a line table's batch read.
template <class Read>
InvoiceLines::BatchReader linesOf(Read read)
{
    // Holds its own copy of read, since the reader is called long after linesOf has returned. Read
    // must take a list of invoice ids and return a map from id to detail rows that have these four
    // fields.
    return [read](const QList<qint64>& ids) {
        QHash<qint64, QList<InvoiceLine>> out;
        const auto details = read(ids);
        // Rows are grouped under their invoice id in the order read gave them. If invoice 7 has
        // two rows and invoice 9 has an empty list, the result holds 7 with two lines and no key
        // 9, so a caller must take a missing id as no lines.
        for (auto it = details.cbegin(); it != details.cend(); ++it)
            for (const auto& d : it.value())
                out[it.key()].append({d.ProductName, d.UnitPrice, d.Quantity, d.Total});
        return out;
    };
}

void registerParties()
{
    PartiesUi::registerScreens();
    InvoiceLines::setReader(InvoiceLines::Book::Sales, linesOf(&SalesDetailsController::detailsForInvoices));
    // The controller is looked up at each read, not captured here, as it doesn't exist yet when
    // this runs. The two sales readers call static functions and need no instance.
    InvoiceLines::setReader(InvoiceLines::Book::Purchases, linesOf([](const QList<qint64>& ids) {
                                return Registry::find<PurchaseDetailsController>()->getDetailsForInvoices(ids);
                            }));
    InvoiceLines::setReader(InvoiceLines::Book::SalesReturns, linesOf([](const QList<qint64>& ids) {
                                return SalesReturnDetailsController::readForInvoices(SaleTable::salesReturnDetails(), ids);
                            }));
    InvoiceLines::setReader(InvoiceLines::Book::PurchaseReturns, linesOf([](const QList<qint64>& ids) {
                                return Registry::find<PurchaseReturnDetailsController>()->getDetailsForInvoices(ids);
                            }));
}

void registerSettings()
{
    ScreenTable::registerScreen(ScreenTable::GeneralSettings, QStringLiteral("general_settings"),
                                [] { return new SettingsScreen(); });
    ScreenTable::registerScreen(ScreenTable::BusinessSettings, QStringLiteral("business_settings"),
                                [] { return new ShopSettingsScreen(); });
    Navigation::addFlow(Navigation::Route::ImportDatabase, [](QWidget* from) { DatabaseImportFlow::run(from); });
}

void registerShell()
{
    Routes::registerPages();
    ScreenTable::registerScreen(ScreenTable::Home, QStringLiteral("dashboard"), [] { return new DashboardContent(); });

    ShellHooks::Hooks hooks;
    hooks.dashboardOpened = [] {
        Registry::find<ShopDetailsController>();
        auto* users = Registry::find<UserController>();
        // Queued, so the user data loads from the event loop after the dashboard's opening has
        // returned, rather than inside it.
        QMetaObject::invokeMethod(users, &UserController::loaduserdata, Qt::QueuedConnection);
    };
    hooks.renewSignIn = [] {
        if (auto* users = Registry::findBuilt<UserController>())
            users->ensureAccessToken();
    };
    hooks.isUserPassword = [](const QString& entry) {
        auto* users = Registry::findBuilt<UserController>();
        // The checks run left to right: with no controller or no signed-in user the answer is
        // false, and the password is not looked at.
        return users && users->currentUser() && PasswordHasher::verify(entry, users->currentUser()->password);
    };
    ShellHooks::install(std::move(hooks));
}

} // namespace

void registerAll()
{
    // The home page's opening work is a list: the entries go in once.
    static bool registered = false;
    if (registered)
        return;
    // Set before the work below, so a call made from within one of the registrations returns at
    // once.
    registered = true;
    // What the layers below the texts say to the person at the till.
    Wording::install(static_cast<QString (*)(const QString&)>(&I18n::text));
    Printing::setSaveAsker([](QWidget* parent, const QString& caption, const QString& suggested) {
        return Dialogs::saveFile(parent, caption, suggested, {{QStringLiteral("PDF"), {QStringLiteral("pdf")}}});
    });
    Printing::setPrintDialog([](QPrinter& printer, QWidget* parent) { return Dialogs::print(parent, printer); });
    // The error tone gets the red; any other tone falls to the success colour, so a new tone needs
    // its own case here. The icon is handed over as a function and made when asked for.
    DocumentUi::install({[](QWidget* context, const QString& title, const QString& message, DocumentUi::Tone tone) {
                             MessageBar::show(context, title, message,
                                              tone == DocumentUi::Tone::Error ? QColor(0xE5, 0x73, 0x73) : Theme::success);
                         },
                         [] { return Icons::icon(Icons::Kind::Print, Qt::white); }});
    registerShell();
    registerUsers();
    registerSettings();
    ProductsUi::registerScreens();
    SalesUi::registerScreens();
    PurchaseInvoiceScreen::registerScreen();
    PurchasesUi::registerScreens();
    SalesHomeCards::registerCards();
    registerBanking();
    registerParties();
    PushListeners::registerAll();
    SyncDialogEntries::registerAll();
    PayrollUi::registerScreens();
}

} // namespace Registrations
