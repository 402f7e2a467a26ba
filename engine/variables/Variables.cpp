#include "engine/variables/Variables.h"

#include <algorithm>
#include <cmath>

namespace lorimat {
namespace {

const char* const imageTolName = "imageTol";
constexpr float defaultImageTolFraction = 0.51f;

float clampedFraction(const VariableBase& variable)
{
    return std::clamp(variable.getNormalised(), 0.0f, 1.0f);
}

} // namespace

void Variables::Entry::commit()
{
    committed = clampedFraction(*variable);
    variable->snapshot();
}

void Variables::Entry::restore()
{
    float previous = committed;
    committed = clampedFraction(*variable);
    variable->setNormalised(previous);
}

void Variables::Entry::takeSnapshot()
{
    variable->snapshot();
}

Variables::Variables()
{
    add(imageTolName, imageTol);
    add("inFocusEdgeWidth", inFocusEdgeWidth);
    add("edgeContrast", edgeContrast);
    add("textureFilter", textureFilter);
    add("interpolation", interpolation);
    add("#resolution", resolution);
    add("#texture", texture);
    add("#colourBits", colourBits);
    add("#maxBits", maxBits);
    add("featureTol", featureTol);
    add("focus", focus);
    add("overlap", overlap);
    add("t%", tPercent);
    add("b-smooth", bSmooth);
    add("b-careful", bCareful);
    add("b-greedy", bGreedy);
    add("v-mdPt", vMdPt);
    add("v-smplf", vSmplf);
    add("v-smth", vSmth);
    add("BlendMode", blendMode);
    add("fg sampling", fgSampling);
    add("bg sampling", bgSampling);

    // Allocated once: the caller keeps a pointer to the first record for the table's life.
    published_.assign(entries_.size(), LmVariable{0.0f, nullptr, ""});
    for (const auto& [name, i] : index_)
        published_[i].name = name.c_str();

    reset(1024);
    commitAll();
}

void Variables::add(const char* name, VariableBase& variable)
{
    index_[name] = entries_.size();
    entries_.push_back(Entry{&variable, std::string(), 0.0f});
    variable.owner = this;
}

std::size_t Variables::find(std::string_view name) const
{
    auto found = index_.find(name);
    if (found == index_.end())
        throw VariableNotFound();
    return found->second;
}

void Variables::setImageTolFraction(float n)
{
    published_[find(imageTolName)].normalised = n;
    imageTol.setNormalised(n);
}

void Variables::reset(int maxSide)
{
    setImageTolFraction(defaultImageTolFraction);

    // The edge width grows with the image: 2 up to a side of about 724, 32 from about 11586.
    double edgeWidth = std::clamp(maxSide * std::pow(2.0, -8.5), 2.0, 32.0);

    featureTol.value = 1.05f;
    focus.value = 0.0f;
    inFocusEdgeWidth.value = static_cast<float>(edgeWidth);
    edgeContrast.value = 1;
    textureFilter.value = 1;
    interpolation.value = 0;
    resolution.value = 1.0f;
    overlap.value = 1;
    colourBits.value = 4;
    maxBits.value = 7;
    tPercent.value = 1.0f / 6.0f;
    texture.value = 1.0f;
    bSmooth.value = 5;
    bCareful.value = 16;
    bGreedy.value = 8;
    vMdPt.value = 5;
    vSmplf.value = 0.6f;
    vSmth.value = 0.4f;
    blendMode.value = 2;
    fgSampling.value = 1;
    bgSampling.value = 1;
}

void Variables::publishFractions()
{
    for (std::size_t k = 0; k < entries_.size(); ++k)
        published_[k].normalised = clampedFraction(*entries_[k].variable);
}

void Variables::refreshTexts()
{
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        Entry& e = entries_[k];
        e.text = e.variable->valueText();
        if (e.variable->changed())
            e.text += '*';
        published_[k].text = e.text.c_str();
    }
}

void Variables::commitAll()
{
    for (Entry& e : entries_)
        e.commit();
}

void Variables::snapshotAll()
{
    for (Entry& e : entries_)
        e.takeSnapshot();
}

void Variables::restoreAll()
{
    for (Entry& e : entries_)
        e.restore();
}

} // namespace lorimat
