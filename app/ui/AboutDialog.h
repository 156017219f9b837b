#pragma once
// "About Tarvimax Razoziraz": title with version, and build date.
#include <QDialog>
#include <memory>

class QLabel;

namespace razo {


class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(const QString& versionLine, const QString& buildLine, QWidget* parent = nullptr);

    // The box with this program's title, version and build date.
    static std::unique_ptr<AboutDialog> forApplication(QWidget* parent);

    QString versionText() const;
    QString buildText() const;

private:
    QLabel* m_version = nullptr;
    QLabel* m_build = nullptr;
};

} // namespace razo
