// marquee-media: the commands that decode or draw. `marquee` starts it in its own place for
// them, with the same arguments.
#include "app/cli/CommandRegistry.h"
#include "media/EnvelopeExtraction.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    tuneAllocatorForDecoding();
    const CliCommandInfo* command =
        argc >= 2 ? CommandRegistry::find(QString::fromLocal8Bit(argv[1])) : nullptr;
    if (!command) {
        std::fprintf(stderr, "marquee-media: runs the commands of marquee that decode or draw "
                             "(see marquee --help)\n");
        return kExitError;
    }
    return CommandRegistry::runMain(argc, argv, *command);
}
