#include "i18n/LanguageController.h"

#include "i18n/I18n.h"
#include "core/Log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSettings>

namespace {
const QString kLanguageKey = QStringLiteral("language");
const QString kLanguageSetKey = QStringLiteral("is_language_set");
} // namespace

namespace AppLanguages {
const QList<LanguageModel>& languages()
{
    static const QList<LanguageModel> list = {
        {QStringLiteral("assets/images/english.png"), QStringLiteral("English"), QStringLiteral("en")},
        {QStringLiteral("assets/images/pashto.png"), QString::fromUtf8(u8"پښتو"), QStringLiteral("ps")},
        {QStringLiteral("assets/images/ksa.png"), QString::fromUtf8(u8"العربية"), QStringLiteral("ar")},
    };
    return list;
}
} // namespace AppLanguages

LanguageController::LanguageController(QObject* parent)
    : Controller(parent)
{
}

void LanguageController::onInit()
{
    const QString stored = QSettings().value(kLanguageKey, QStringLiteral("en")).toString();
    m_current = stored.isEmpty() ? QStringLiteral("en") : stored;
    switchApplicationLanguage(m_current);
}

void LanguageController::changeLanguage(const QString& code)
{
    const QString before = I18n::currentLanguage();
    m_current = code;
    QSettings().setValue(kLanguageKey, code);
    dlog(QStringLiteral("Current Locale: ") + before);
    switchApplicationLanguage(code);
}

void LanguageController::markLanguageSet()
{
    QSettings settings;
    settings.setValue(kLanguageSetKey, true);
    settings.sync();
}

bool LanguageController::isLanguageSet()
{
    return QSettings().value(kLanguageSetKey, false).toBool();
}

void LanguageController::switchApplicationLanguage(const QString& code)
{
    I18n::setCurrentLanguage(code);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // The layout direction is a property of the GUI application; through the
        // property this library stays free of the GUI module (a plain core
        // application has no such property and ignores it).
        const Qt::LayoutDirection dir = I18n::isRightToLeft(code) ? Qt::RightToLeft : Qt::LeftToRight;
        if (app->metaObject()->indexOfProperty("layoutDirection") >= 0)
            app->setProperty("layoutDirection", QVariant::fromValue(dir));
        // The application hands this on to every window and each window to its
        // children: screens redraw their texts in changeEvent().
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(app, &change);
    }
    emit currentLanguageChanged(code);
}
