#pragma once
#include <QString>
#include <QVariantMap>

#include <functional>

class QWidget;

// The page stack of the root window, and the pages and flows of every area by
// name. The root window installs itself as the host; app/Registrations names
// the pages. A screen opens another area's page by its name, never by
// including it. Without a host the stack calls do nothing.
namespace Navigation {

// The names of the pages and flows one area opens for another.
namespace Route {
inline const QString Login = QStringLiteral("login");
inline const QString SignUp = QStringLiteral("signUp");
inline const QString Dashboard = QStringLiteral("dashboard");
inline const QString Language = QStringLiteral("language");
inline const QString Users = QStringLiteral("users");
inline const QString ImportDatabase = QStringLiteral("importDatabase");
// The signed-in user and the remembered sign-in are forgotten (at the start
// too, before any controller or window); the login page opens.
inline const QString SignOut = QStringLiteral("signOut");
// A file was put in place: the session ends as at SignOut, and so does the
// lock of the home page's figures the last run left.
inline const QString FilePutInPlace = QStringLiteral("filePutInPlace");
} // namespace Route

// What the root window does for the stack.
class Host {
public:
    virtual ~Host() = default;
    virtual void setRootPage(QWidget* page) = 0;
    virtual void pushPage(QWidget* page) = 0;
    virtual void popPage() = 0;
    virtual QWidget* currentPage() const = 0;
    virtual int depth() const = 0;
    virtual QWidget* hostWindow() = 0;
};
// The root window sets itself on creation and releases itself when it goes
// (a later root window stays the host).
void setHost(Host* host);
void releaseHost(Host* host);

// Replaces every page with this one.
void setRoot(QWidget* page);
// Shows the page over the current one.
void push(QWidget* page);
// Back to the page underneath (the first page stays).
void pop();
// Leaves a page shown over others: pops it when it is on top, or closes it
// when it stands as a window of its own.
void leave(QWidget* page);
QWidget* currentPage();
int depth();
// The root window (nullptr without one), e.g. as the parent of a message.
QWidget* window();

// A page made from its arguments; `from` is the page that asks (or nullptr).
using PageFactory = std::function<QWidget*(const QVariantMap& args, QWidget* from)>;
void addPage(const QString& name, PageFactory factory);
// A new page of that name (nullptr when no area named it).
QWidget* page(const QString& name, const QVariantMap& args = {}, QWidget* from = nullptr);
// The named page as the root, or over the current one; false when unnamed.
bool setRoot(const QString& name, const QVariantMap& args = {});
bool push(const QString& name, const QVariantMap& args = {});

// A flow (dialogs and work, no page of its own) run for the page that asks.
using Flow = std::function<void(QWidget* from)>;
void addFlow(const QString& name, Flow flow);
bool run(const QString& name, QWidget* from);

} // namespace Navigation
