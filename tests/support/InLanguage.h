#pragma once
#include <QString>

// The interface in a language, its reading direction with it, for as long as
// this lives; then English, left to right, again.
class InLanguage {
public:
    explicit InLanguage(const QString& language);
    ~InLanguage();
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
};
