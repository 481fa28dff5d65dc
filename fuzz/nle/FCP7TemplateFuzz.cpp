// FCP7 sequence documents from arbitrary bytes: the template load either refuses with a reason
// or gives a template at a positive rate, and never touches the shared frame rate.
#include "model/MQTimeUtility.h"
#include "nle/fcp7/FCP7SubtitleTemplate.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const double sharedRate = MQTimeUtility::sharedInstance().getFPS();
    const QString xml = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const Result<FCP7SubtitleTemplate> loaded = FCP7SubtitleTemplate::load(xml);
    if (MQTimeUtility::sharedInstance().getFPS() != sharedRate) {
        std::abort();
    }
    if (!loaded) {
        if (loaded.status().message.isEmpty()) {
            std::abort();
        }
        return 0;
    }
    if (!(loaded->frameRate() > 0) || !loaded->templateElement) {
        std::abort();
    }
    (void)loaded->xmlString();
    return 0;
}
