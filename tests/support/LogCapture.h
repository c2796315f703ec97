/*
 * Keeps the text of Qt messages by installing a message handler while an object exists. Qt takes a
 * plain function, so the static handler finds the object through the pointer in instance(), stores
 * the message there and hands it to the handler installed before. One pointer serves the whole
 * process, so two captures must not overlap.
 */
#pragma once
// Collects the debug lines written while it lives (and still prints them).
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class LogCapture {
public:
    LogCapture()
    {
        // Set before the handler goes in, so that the first message already finds its object.
        instance() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        instance() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }
    // The lines that start with prefix.
    QStringList startingWith(const QString& prefix) const
    {
        QStringList out;
        for (const QString& l : m_lines)
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
    int count(const QString& line) const { return int(m_lines.count(line)); }

private:
    static LogCapture*& instance()
    {
        static LogCapture* current = nullptr;
        return current;
    }
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (LogCapture* c = instance()) {
            c->m_lines << message;
            if (c->m_previous)
                c->m_previous(type, context, message);
        }
    }

    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};
