#pragma once
// The rules of the "New Project" dialog, without the dialog: its starting
// values, where its "..." browser starts, and what "Create" does.
#include <QString>
#include <QStringList>

namespace razo {

class MessageBox;

class NewProjectController {
public:
    // Refusals and failures of "Create" are shown in `box`.
    explicit NewProjectController(MessageBox& box);

    // "NewProject".
    QString initialProjectName() const;
    // The non-empty destination history entries, most recent first.
    QStringList destinations() const { return m_destinations; }
    // The first history entry, or empty when there is none.
    QString initialDestination() const;

    // Start folder of the "..." browser: the destination text when it names
    // an existing folder, else "Examples" in the program folder, else the
    // program folder.
    QString browseStartFolder(const QString& destinationText) const;

    enum class Outcome { KeepOpen, Close };
    // "Create": records the destination in the history (also for a refused
    // name), checks the name (message and KeepOpen when invalid), creates the
    // project folder and copies the template "Templates/Simple" from the
    // current working directory into it.
    Outcome create(const QString& destinationText, const QString& projectName);

    // Full path of the created project; empty unless creation succeeded.
    QString createdProject() const { return m_createdProject; }

    // The template folder: current working directory + "/Templates/Simple".
    static QString templateFolder();

private:
    MessageBox& m_box;
    QStringList m_destinations;
    QString m_createdProject;
};

} // namespace razo
