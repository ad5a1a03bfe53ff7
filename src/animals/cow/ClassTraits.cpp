/*
 * Supplies the fixed layout data for a classification card as one read-only table, with sections
 * and the traits inside them in the order they are listed here.
 */
#include "animals/cow/ClassTraits.h"

namespace qw {

const QList<ClassSection> &classSections()
{
    // Built on the first call and shared by reference afterwards, so a caller may keep the
    // reference. The four texts are matched by position: column, caption, low end, high end. Low
    // and high are ends of the scale, not worse and better: PinSet starts at High and UdderDepth
    // at Deep. Swapping a pair would reverse how scores already stored are read.
    static const QList<ClassSection> sections{
        {"Front",
         {{"Stature", "Stature", "Short", "Tall"},
          {"Angularity", "Angularity", "Not", "Very"},
          {"FrontEndHeight", "Front End Height", "Low", "High"},
          {"MuzzleWidth", "Muzzle Width", "Narrow", "Wide"},
          {"ChestWidth", "Chest Width", "Narrow", "Wide"}}},
        {"Mid Section",
         {{"BodyLength", "Body Length", "Short", "Long"},
          {"BodyDepth", "Body Depth", "Shallow", "Deep"},
          {"LoinStrength", "Loin Strength", "Weak", "Strong"}}},
        {"Rump",
         {{"Length", "Length", "Short", "Long"},
          {"PinWidth", "Pin Width", "Narrow", "Wide"},
          {"PinSet", "Pin Set", "High", "Low"}}},
        {"Feet && Legs",
         {{"FootAngle", "Foot Angle", "Low", "Steep"},
          {"RearSet", "Rear Legs Side View", "Straight", "Sickled"},
          {"RearLegRearView", "Rear Legs Rear View", "Toe Out", "Parallel"},
          {"BoneQuality", "Bone Quality", "Coarse", "Flat"}}},
        {"Mammary System",
         {{"UdderTexture", "Udder Texture", "Fleshy", "Soft"},
          {"UdderDepth", "Udder Depth", "Deep", "Shallow"},
          {"ForeAttachment", "Fore Attachment", "Weak", "Strong"},
          {"RearAttachmentHeight", "Rear Attach Height", "Low", "High"},
          {"RearAttachmentWidth", "Rear Attach Width", "Narrow", "Wide"},
          {"CentreLigament", "Centre Ligament", "Weak", "Strong"},
          {"TeatPlacementRear", "Rear Teat Placement", "Outside", "Inside"},
          {"TeatPlacementFore", "Front Teat Placement", "Outside", "Inside"},
          {"TeatLength", "Teat Length", "Short", "Long"}}}};
    return sections;
}

} // namespace qw
