/*
 * Opens a juce::FileLogger when the first message arrives and makes it JUCE's current logger too,
 * so text sent through juce::Logger lands in the same file. writeToLog opens the log on demand and
 * close takes it down; a message after close opens another file. The product name and folder are
 * read only at opening, so they must be set before the first message.
 */
#include "framework/cLogfile.h"

namespace olv
{
cLogfile GlobalLogfile;

namespace
{
const char* const companyName = "Pemra-Olv";
const char* const welcomeLine = "Welcome to Pellucor";
} // namespace

cLogfile::~cLogfile()
{
    close();
}

void cLogfile::setProductName (const juce::String& name)
{
    if (name.isNotEmpty())
        productName = name;
}

void cLogfile::writeToLog (const juce::String& text)
{
    if (logger == nullptr)
        initLogger();

    if (logger != nullptr)
        logger->logMessage (text);
}

void cLogfile::initLogger()
{
    if (logger != nullptr)
        return;

    const auto subFolder = juce::String (companyName).removeCharacters (" ") + "Logs";
    // Spaces are dropped: a product called "My Synth" gives the root "MySynth_".
    const auto fileRoot = productName.removeCharacters (" ") + "_";

    if (logFolderOverride != juce::File())
    {
        // Two sessions started within the same second would share a name, so a free sibling is
        // taken.
        const auto file = logFolderOverride.getChildFile (subFolder)
                              .getChildFile (fileRoot + juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H-%M-%S"))
                              .withFileExtension ("txt")
                              .getNonexistentSibling();
        logger = std::make_unique<juce::FileLogger> (file, welcomeLine, 0);
    }
    else
    {
        logger.reset (juce::FileLogger::createDateStampedLogger (subFolder, fileRoot, "txt", welcomeLine));
    }

    if (logger == nullptr)
        return;

    juce::Logger::setCurrentLogger (logger.get());
    logger->logMessage ("\n\n******New Session******");
}

void cLogfile::close()
{
    if (logger == nullptr)
        return;

    // JUCE keeps a bare pointer to the current logger, so it is cleared before the logger is
    // deleted. A logger installed by someone else stays.
    if (juce::Logger::getCurrentLogger() == logger.get())
        juce::Logger::setCurrentLogger (nullptr);

    logger.reset();
}

juce::File cLogfile::getLogFile() const
{
    return logger != nullptr ? logger->getLogFile() : juce::File();
}
} // namespace olv
