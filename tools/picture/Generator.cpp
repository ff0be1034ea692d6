// vemplor_picture_generator <picture.png> [--preview <preview.png>]
// Draws the background picture; with --preview also the picture under a first-start editor.
#include "Background.h"
#include "Preview.h"

#include <cstdlib>
#include <iostream>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "vemplor_picture_generator: " << message << "\n";
    return 1;
}

int writePreview (const juce::File& file)
{
    // The processor opens its kit store under HOME: keep the user's own out of it.
    const auto home = juce::File::createTempFile ("vemplor-picture-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    const auto preview = vemplor::picture::drawPreview (vemplor::picture::drawBackground());
    juce::MemoryOutputStream png;
    const bool encoded = juce::PNGImageFormat().writeImageToStream (preview, png);
    home.deleteRecursively();

    if (! encoded || ! file.replaceWithData (png.getData(), png.getDataSize()))
        return fail ("cannot write " + file.getFullPathName());
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc != 2 && ! (argc == 4 && juce::String (argv[2]) == "--preview"))
    {
        std::cerr << "usage: vemplor_picture_generator <picture.png> [--preview <preview.png>]\n";
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    if (const auto error = vemplor::picture::writeBackground (cwd.getChildFile (argv[1])); error.isNotEmpty())
        return fail (error);

    return argc == 4 ? writePreview (cwd.getChildFile (argv[3])) : 0;
}
