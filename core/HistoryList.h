#pragma once
// A list of ten folders kept in the settings store under numbered keys
// (prefix + "01" .. "10"), most recent first, compared without regard to case.
#include <QString>
#include <QStringList>

namespace razo {

class HistoryList {
public:
    HistoryList(QString section, QString keyPrefix);

    // Exactly ten entries, empty ones included.
    QStringList readAll() const;
    // The non-empty entries, in order.
    QStringList readNonEmpty() const;
    // Moves `folder` to the top, storing the new spelling; an entry equal to
    // it without regard to case is taken out.
    void moveToFront(const QString& folder) const;
    // Takes `folder` out; the rest move up and the end is padded empty.
    void remove(const QString& folder) const;

private:
    QString keyAt(int index) const;
    void writeAll(const QStringList& entries) const;

    QString m_section;
    QString m_prefix;
};

} // namespace razo
