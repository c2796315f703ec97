#pragma once
#include "core/Controller.h"

#include <QList>
#include <QString>

// One language the picker offers.
struct LanguageModel {
    QString imagePath; // asset path of the flag
    QString name;      // written in that language
    QString code;      // becomes the application's language
};

namespace AppLanguages {
// English, Pashto, Arabic, in the picker's order.
const QList<LanguageModel>& languages();
} // namespace AppLanguages

// Holds the language in force and keeps it in the preferences ("language")
// across runs. Switching sets the lookup language, lays the application out
// right to left for Pashto and Arabic and sends every widget a LanguageChange
// event, so that screens draw their texts again.
class LanguageController : public Controller {
    Q_OBJECT
public:
    explicit LanguageController(QObject* parent = nullptr);

    // Reads the stored choice ("en" when none) and switches to it.
    void onInit() override;

    QString currentLanguage() const { return m_current; }
    void changeLanguage(const QString& code);

    // "is_language_set": written once a choice was made in the picker.
    static void markLanguageSet();
    static bool isLanguageSet();

signals:
    void currentLanguageChanged(const QString& code);

private:
    void switchApplicationLanguage(const QString& code);

    QString m_current = QStringLiteral("en");
};
