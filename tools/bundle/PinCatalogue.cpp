/*
 * Holds the demo content as fixed tables: pins, media items, categories, settings and the list of
 * asset files. The functions share no state but are tied together by text: pins name media and
 * sound items by id, and items name files by path. An id or path changed in one function must
 * therefore be changed in the others too. Pin titles and speech assets both draw on the same title
 * table, so the spoken words follow the titles.
 */
#include "PinCatalogue.h"

#include "CatalogueSite.h"

#include <array>

namespace {

// Both members point at string literals, so the table can be constexpr and owns nothing.
struct TitlePair {
    char const* english;
    char const* latin;
};

// Eight initials with eight titles each: the multiple-choice distractors
// prefer titles that share an initial.
constexpr std::array<TitlePair, 64> titles { {
    { "Acromion", "Acromion" }, { "Adductor Longus", "Musculus adductor longus" }, { "Anconeus", "Musculus anconeus" }, { "Atlas", "Atlas" },
    { "Axis", "Axis" }, { "Aorta", "Aorta" }, { "Achilles Tendon", "Tendo calcaneus" }, { "Ankle Joint", "Articulatio talocruralis" },
    { "Biceps Brachii", "Musculus biceps brachii" }, { "Biceps Femoris", "Musculus biceps femoris" }, { "Brachialis", "Musculus brachialis" }, { "Brachial Plexus", "Plexus brachialis" },
    { "Breastbone", "Sternum" }, { "Buccinator", "Musculus buccinator" }, { "Bladder", "Vesica urinaria" }, { "Brow Ridge", "Arcus superciliaris" },
    { "Clavicle", "Clavicula" }, { "Coracoid Process", "Processus coracoideus" }, { "Cervical Spine", "Vertebrae cervicales" }, { "Coccyx", "Os coccygis" },
    { "Calcaneus", "Calcaneus" }, { "Carpal Bones", "Ossa carpi" }, { "Cheekbone", "Os zygomaticum" }, { "Collateral Ligament", "Ligamentum collaterale" },
    { "Deltoid", "Musculus deltoideus" }, { "Diaphragm", "Diaphragma" }, { "Digastric", "Musculus digastricus" }, { "Dorsal Artery", "Arteria dorsalis pedis" },
    { "Dens", "Dens axis" }, { "Distal Phalanx", "Phalanx distalis" }, { "Duodenum", "Duodenum" }, { "Dura Mater", "Dura mater" },
    { "Femur", "Os femoris" }, { "Fibula", "Fibula" }, { "Frontal Bone", "Os frontale" }, { "Femoral Artery", "Arteria femoralis" },
    { "Femoral Nerve", "Nervus femoralis" }, { "Flexor Carpi", "Musculus flexor carpi" }, { "Foramen Magnum", "Foramen magnum" }, { "Forearm Fascia", "Fascia antebrachii" },
    { "Latissimus Dorsi", "Musculus latissimus dorsi" }, { "Lumbar Spine", "Vertebrae lumbales" }, { "Lateral Meniscus", "Meniscus lateralis" }, { "Liver", "Hepar" },
    { "Lung", "Pulmo" }, { "Larynx", "Larynx" }, { "Levator Scapulae", "Musculus levator scapulae" }, { "Lingual Nerve", "Nervus lingualis" },
    { "Mandible", "Mandibula" }, { "Masseter", "Musculus masseter" }, { "Maxilla", "Maxilla" }, { "Medial Meniscus", "Meniscus medialis" },
    { "Median Nerve", "Nervus medianus" }, { "Metacarpals", "Ossa metacarpi" }, { "Mastoid Process", "Processus mastoideus" }, { "Manubrium", "Manubrium sterni" },
    { "Patella", "Patella" }, { "Pectoralis Major", "Musculus pectoralis major" }, { "Pelvic Girdle", "Cingulum pelvicum" }, { "Popliteal Fossa", "Fossa poplitea" },
    { "Phrenic Nerve", "Nervus phrenicus" }, { "Pubic Bone", "Os pubis" }, { "Patellar Ligament", "Ligamentum patellae" }, { "Peroneus Longus", "Musculus fibularis longus" },
} };

// The spoken title of pin number `pin` (from 1) in a language ("en", "la").
std::string speechFile(int pin, char const* language)
{
    // Pin 1 in English gives "sounds/p1_en.wav". The items and the assets both build their paths
    // here, which keeps the two lists in step.
    return "sounds/p" + std::to_string(pin) + "_" + language + ".wav";
}

}

std::string cycledPinId(int placement)
{
    // Wraps after 56 pins: placement 0 gives "1", 55 gives "56" and 56 gives "1" again, so pins 57
    // and up are never handed out here. The placement must not be negative, as -1 would give "0",
    // an id no pin has.
    return std::to_string(placement % 56 + 1);
}

std::vector<InodeSpec> demoInodes()
{
    std::vector<InodeSpec> inodes;
    // Ids count from 1 and the table from 0, so inodes[5] below is pin 6.
    for (int i = 0; i < 64; ++i) {
        InodeSpec inode;
        inode.id = std::to_string(i + 1);
        inode.title = titles[i].english;
        // Four pins have no Latin title.
        if (i < 60)
            inode.titleLatin = titles[i].latin;
        // Uses the table's title rather than inode.title, so the white space put into one title
        // later does not reach its description.
        inode.description = std::string("The ") + titles[i].english + " as seen on the demo model.";
        inodes.push_back(inode);
    }
    // Surrounding white space and a line break in a title are trimmed by the reader.
    inodes[62].title = " " + inodes[62].title + "\n";
    // The first four pins get two sounds each, odd ids for English and even ids for Latin: pin 1
    // has 201 and 202, pin 4 has 207 and 208. demoMediaItems() must number its sounds the same
    // way.
    for (int i = 0; i < 4; ++i) {
        inodes[i].engSound = std::to_string(201 + 2 * i);
        inodes[i].latSound = std::to_string(202 + 2 * i);
    }
    // Pin 5 has an English sound only, the case of a missing Latin one.
    inodes[4].engSound = "209";
    // A comma-separated list of item ids from demoMediaItems(). These pins have one to four items
    // that exist there.
    inodes[5].animations = "101,102";
    inodes[6].animations = "103,104,105";
    // Skips 108 and 109, which belong to the next pin.
    inodes[7].animations = "106,107,110,111";
    inodes[8].animations = "108,109";
    // No item has the id 999, so this list mixes a known id with an unknown one. Item 101 is also
    // shared with pin 6.
    inodes[9].animations = "101,999";
    // Appended last, so the positions used above stay valid. Its id lies beyond the range of
    // cycledPinId().
    inodes.push_back({ "65", "Sesamoid Bone", std::string("Os sesamoideum"), {}, {}, {}, "A pin with no place on any picture." });
    return inodes;
}

std::vector<ItemSpec> demoMediaItems()
{
    // Each item is a list of key and value pairs followed by a text. Keys that do not apply are
    // left out rather than left empty, so items differ in length. Ids from 101 to 120 are media,
    // and 201 to 209 are sounds.
    std::vector<ItemSpec> items;
    items.push_back({ { { "id", "101" }, { "title", "Knee overview" }, { "type", "0" }, { "animation_filename", "media/m101.png" }, { "preview_filename", "media/m101_preview.png" },
                          { "stringText_1", "The knee seen from the front." }, { "stringText_2", "Bones in ivory, muscles in red." }, { "stringText_3", "Tap a pin for its name." } },
        "One picture***with a drawer" });
    // Only this item and 101 name a preview picture; both previews are listed in
    // demoMediaAssets().
    items.push_back({ { { "id", "102" }, { "title", "Knee in motion" }, { "type", "0" }, { "animation_filename", "media/m102.mp4" }, { "preview_filename", "media/m102_preview.png" } }, "A short looping clip" });
    items.push_back({ { { "id", "103" }, { "title", "Two pages" }, { "type", "1" }, { "animation_filename", "media/m103.png" }, { "subtitle_left", "Left page" }, { "subtitle_right", "Right page" } }, "Two pages side by side" });
    items.push_back({ { { "id", "104" }, { "title", "Four pages" }, { "type", "2" }, { "animation_filename", "media/m104.png" }, { "subtitle_1", "Page one" }, { "subtitle_2", "Page two" }, { "subtitle_3", "Page three" }, { "subtitle_4", "Page four" } }, "Four pages in a row" });
    // The same type as item 103, but with a movie and without page subtitles.
    items.push_back({ { { "id", "105" }, { "title", "Paged movie" }, { "type", "1" }, { "animation_filename", "media/m105.mp4" } }, "A movie on two pages" });
    // Names no file at all, so demoMediaAssets() has no entry for it.
    items.push_back({ { { "id", "106" }, { "title", "Title only" }, { "type", "3" } }, "Only the title bar shows" });
    items.push_back({ { { "id", "107" }, { "title", "Animated picture" }, { "type", "0" }, { "animation_filename", "media/m107.gif" } }, "A gif shown as a picture" });
    items.push_back({ { { "id", "108" }, { "title", "Thigh muscles" }, { "type", "0" }, { "animation_filename", "media/m108.png" } }, "The muscle picture" });
    // The parent_id names item 108, so the two must keep matching ids. Pin 9 lists both.
    items.push_back({ { { "id", "109" }, { "title", "Thigh I/O map" }, { "type", "0" }, { "animation_filename", "media/m109.png" }, { "parent_id", "108" } }, "The I/O map picture" });
    // The tab at the end of the title is deliberate content and must survive edits.
    items.push_back({ { { "id", "110" }, { "title", "Trimmed title\t" }, { "type", "0" }, { "animation_filename", "media/m110.png" } }, "Line one***Line two" });
    // Covers real times and "n/a" side by side: the first pair runs from 0 to 2, the second is not
    // given.
    items.push_back({ { { "id", "111" }, { "title", "Movie with times" }, { "type", "0" }, { "animation_filename", "media/m111.mp4" }, { "buttonTitle_1", "n/a" }, { "buttonTitle_2", "n/a" },
                          { "startTime_1", "0" }, { "endTime_1", "2" }, { "startTime_2", "n/a" }, { "endTime_2", "n/a" } },
        "Times are carried, not shown" });
    // Its picture is still among the assets, although no pin's list holds the id.
    items.push_back({ { { "id", "120" }, { "title", "Unclaimed item" }, { "type", "0" }, { "animation_filename", "media/m120.png" } }, "No pin claims this item" });
    // Must use the same id formula as demoInodes(). For i = 2 it gives 205 for English and 206 for
    // Latin, both speaking the title of pin 3.
    for (int i = 0; i < 4; ++i) {
        items.push_back({ { { "id", std::to_string(201 + 2 * i) }, { "path", speechFile(i + 1, "en") } }, "" });
        items.push_back({ { { "id", std::to_string(202 + 2 * i) }, { "path", speechFile(i + 1, "la") } }, "" });
    }
    // The ninth and last sound, the one pin 5 refers to.
    items.push_back({ { { "id", "209" }, { "path", speechFile(5, "en") } }, "" });
    return items;
}

std::vector<std::pair<std::string, std::string>> demoCategories()
{
    return { { "1", "Anatomy basics" }, { "2", "Movement" }, { "3", "Joints" }, { "4", "Empty" } };
}

std::vector<SettingGroup> demoSettings(bool firstZoominAnimated)
{
    // The groups are kept in a vector, so their order is fixed. It matters here, because
    // mail_title stands both in "contacts" and in "overrides", and the second must come later. The
    // flag is written as the text "true" or "false".
    return {
        { "general", { { "reverseScalpelSystem", "false" }, { "firstZoominAnimated", firstZoominAnimated ? "true" : "false" }, { "middle_part", "Trunk" } } },
        { "contacts", { { "mail_to", "demo@example.invalid" }, { "mail_title", "Atlas feedback" }, { "telephone_1", "+00 000 0001" }, { "telephone_2", "+00 000 0002" }, { "link_appscreeen", std::string(catalogueSiteAddress) + "/apps.xml" }, { "store_host", "store.example.invalid" } } },
        { "overrides", { { "mail_title", "Atlas feedback (later wins)" } } },
    };
}

std::vector<AssetSpec> demoMediaAssets()
{
    using Kind = AssetSpec::Kind;
    // The paths must match the file names in demoMediaItems() letter for letter. Page pictures are
    // wider than the single ones: 596 for two pages and 1189 for four, both 390 high.
    std::vector<AssetSpec> assets {
        { Kind::Picture, "media/m101.png", 600, 788, 0, "Knee overview", "" },
        { Kind::Picture, "media/m101_preview.png", 80, 80, 0, "101", "" },
        { Kind::Picture, "media/m102_preview.png", 80, 80, 0, "102", "" },
        { Kind::Picture, "media/m103.png", 596, 390, 0, "Two pages", "" },
        { Kind::Picture, "media/m104.png", 1189, 390, 0, "Four pages", "" },
        { Kind::Gif, "media/m107.gif", 160, 120, 0, "gif", "" },
        { Kind::Picture, "media/m108.png", 600, 788, 0, "Thigh muscles", "" },
        { Kind::Picture, "media/m109.png", 600, 788, 0, "Thigh I/O map", "" },
        { Kind::Picture, "media/m110.png", 600, 788, 0, "Trimmed title", "" },
        { Kind::Picture, "media/m120.png", 600, 788, 0, "Unclaimed item", "" },
        { Kind::Movie, "media/m102.mp4", 480, 630, 3, "Knee in motion", "" },
        { Kind::Movie, "media/m105.mp4", 480, 630, 4, "Paged movie", "" },
        { Kind::Movie, "media/m111.mp4", 480, 630, 3, "Movie with times", "" },
    };
    // Yields nine speech files, five English and four Latin, matching sound items 201 to 209. The
    // words to speak come from the title table, so the line break added to pin 63's title plays no
    // part here.
    for (int i = 0; i < 5; ++i) {
        assets.push_back({ Kind::Speech, speechFile(i + 1, "en"), 0, 0, 0, titles[i].english, "en" });
        if (i < 4)
            assets.push_back({ Kind::Speech, speechFile(i + 1, "la"), 0, 0, 0, titles[i].latin, "la" });
    }
    return assets;
}
