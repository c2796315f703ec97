/*
 * Switches the application-wide language and layout direction together; the former ones aren't
 * kept, so with two nested the inner one's end undoes the outer.
 */
#include "InLanguage.h"

#include "i18n/I18n.h"

#include <QApplication>

InLanguage::InLanguage(const QString& language)
{
    I18n::setCurrentLanguage(language);
    QApplication::setLayoutDirection(I18n::isRightToLeft(language) ? Qt::RightToLeft : Qt::LeftToRight);
}

InLanguage::~InLanguage()
{
    I18n::setCurrentLanguage(QStringLiteral("en"));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}
