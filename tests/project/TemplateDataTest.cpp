// The data installed in the program folder: the template's configuration
// files are exactly what the program writes for a new project, and the
// pages they name are there.
#include "config/WebServerConfig.h"
#include "platform/FileAttributes.h"
#include "project/NewProjectController.h"
#include "tests/project/ProjectTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace razo;

namespace {

// RAZO_BIN_DIR is a path given at build time; every template and example is found below it.
const QString binDir = QStringLiteral(RAZO_BIN_DIR);
// The four configuration files checked in the template and in every example.
const QStringList configFiles = {"config.txt", "config1.txt", "password.txt", "config_ftp.txt"};

} // namespace

TEST(TemplateData, ConfigurationFilesEqualTheDefaultsTheProgramWrites)
{
    test::Scratch dir;
    const WebServerConfig defaults = LoadWebServerConfig(dir.path()); // no files: defaults
    ScriptedMessageBox box;
    // Saving the defaults into the scratch folder gives reference files to compare byte for byte
    // with the installed template's.
    ASSERT_TRUE(SaveWebServerConfig(dir.path(), defaults, box));
    const QString simple = binDir + "/Templates/Simple/";
    for (const QString& name : configFiles)
        EXPECT_EQ(test::readAll(simple + name), test::readAll(dir.at(name))) << name.toStdString();
}

TEST(TemplateData, TemplateAndExamplesHoldTheirPages)
{
    const QString simple = binDir + "/Templates/Simple/";
    // The template's own configuration names its index and not-found pages, which must then exist
    // beside it.
    const WebServerConfig config = LoadWebServerConfig(simple);
    EXPECT_TRUE(QFileInfo(simple + config.index).isFile());
    EXPECT_TRUE(QFileInfo(simple + config.notFound).isFile());
    EXPECT_TRUE(QFileInfo(simple + "style.css").isFile());
    // logo.png must begin with the standard PNG file signature.
    EXPECT_TRUE(test::readAll(simple + "logo.png").startsWith("\x89PNG\r\n\x1a\n"));

    const QStringList examples = QDir(binDir + "/Examples").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Without examples the loop below would pass without checking anything.
    ASSERT_FALSE(examples.isEmpty());
    for (const QString& example : examples) {
        const QString folder = binDir + "/Examples/" + example + "/";
        const WebServerConfig exampleConfig = LoadWebServerConfig(folder);
        EXPECT_TRUE(QFileInfo(folder + exampleConfig.index).isFile()) << example.toStdString();
        for (const QString& name : configFiles)
            EXPECT_TRUE(QFileInfo(folder + name).isFile()) << (example + "/" + name).toStdString();
    }
    EXPECT_TRUE(test::readAll(binDir + "/sitepackhelp/help.html").contains("Publish Project"));
}

TEST(TemplateData, NewProjectGetsThePagesAndHiddenConfigurationFiles)
{
    test::Environment env;
    test::Scratch dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(binDir); // where the program runs
    razo::NewProjectController controller(env.box);
    const auto outcome = controller.create(dir.path(), "Site");
    // Restored right after create, before any assertion can return early, so later tests do not
    // inherit binDir as their working folder.
    QDir::setCurrent(old);
    ASSERT_EQ(outcome, razo::NewProjectController::Outcome::Close);
    ASSERT_EQ(controller.createdProject(), dir.at("Site"));

    const QString probe = dir.write("probe");
    // A true result on a probe in the same scratch folder means the hidden attribute cannot be set
    // here, so the hidden checks would say nothing.
    if (razo::setDosBits(probe, razo::kDosHidden))
        GTEST_SKIP() << "no user extended attributes on this file system";
    for (const QString& name : configFiles)
        EXPECT_TRUE(test::isHidden(dir.at("Site/" + name))) << name.toStdString();
    // default.asp is a page, not configuration, so it stays visible.
    EXPECT_FALSE(test::isHidden(dir.at("Site/default.asp")));
    // nf.htm must be a byte-for-byte copy of the template's.
    EXPECT_EQ(test::readAll(dir.at("Site/nf.htm")), test::readAll(binDir + "/Templates/Simple/nf.htm"));
}
