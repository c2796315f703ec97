/*
 * Keeps one current host and two tables of named factories, and forwards page calls to that host.
 * Opening a page by name looks up its factory, makes the page and hands it to the plain setRoot()
 * or push(). Areas must add their names before others ask for them.
 */
#include "widgets/Navigation.h"

#include "widgets/FontWarmup.h"

#include <QHash>
#include <QWidget>

namespace Navigation {
namespace {

Host* g_host = nullptr;

QHash<QString, PageFactory>& pages()
{
    // Made on first use, so a name can be added at any point of the start-up.
    static QHash<QString, PageFactory> map;
    return map;
}

QHash<QString, Flow>& flows()
{
    static QHash<QString, Flow> map;
    return map;
}

} // namespace

void setHost(Host* host)
{
    g_host = host;
}

void releaseHost(Host* host)
{
    // If a newer window has already set itself as host, the older one going away must not clear
    // it.
    if (g_host == host)
        g_host = nullptr;
}

void setRoot(QWidget* page)
{
    if (g_host && page) {
        g_host->setRootPage(page);
        FontWarmup::startOnce();
    }
}

void push(QWidget* page)
{
    if (g_host && page)
        g_host->pushPage(page);
}

void pop()
{
    if (g_host)
        g_host->popPage();
}

void leave(QWidget* page)
{
    // The first page is never popped: at depth 1 the call goes on to the window test. The page
    // must not be null.
    if (g_host && g_host->currentPage() == page && g_host->depth() > 1)
        g_host->popPage();
    else if (page->isWindow())
        page->close();
}

QWidget* currentPage()
{
    return g_host ? g_host->currentPage() : nullptr;
}

int depth()
{
    return g_host ? g_host->depth() : 0;
}

QWidget* window()
{
    return g_host ? g_host->hostWindow() : nullptr;
}

void addPage(const QString& name, PageFactory factory)
{
    // Empty factories are refused here, so page() can call what it finds unchecked. Adding a name
    // again replaces its factory.
    if (factory)
        pages().insert(name, std::move(factory));
}

QWidget* page(const QString& name, const QVariantMap& args, QWidget* from)
{
    const auto it = pages().constFind(name);
    return it == pages().constEnd() ? nullptr : (*it)(args, from);
}

bool setRoot(const QString& name, const QVariantMap& args)
{
    // Checked before the page is made, so none is built without a host to take it.
    if (!g_host || !pages().contains(name))
        return false;
    setRoot(page(name, args));
    return true;
}

bool push(const QString& name, const QVariantMap& args)
{
    if (!g_host || !pages().contains(name))
        return false;
    push(page(name, args, currentPage()));
    return true;
}

void addFlow(const QString& name, Flow flow)
{
    if (flow)
        flows().insert(name, std::move(flow));
}

bool run(const QString& name, QWidget* from)
{
    const auto it = flows().constFind(name);
    if (it == flows().constEnd())
        return false;
    (*it)(from);
    return true;
}

} // namespace Navigation
