// Loading models from the OBJ/MTL subset under models/.
//
// OBJ: "v", "vt", "vn", "f" (triangles only; tokens p, p/t, p/t/n and p//n) and
// one "mtllib" per model. MTL: "Ka", "Kd", "Ks", "Ns" (x 128), "d", "Tr", "Ni".
// Meshes and materials are cached by file name, so later loads of the same file
// return new models sharing the first load's mesh and material. Without the
// level-load pair below the cache keeps every file until the process ends.
#pragma once

#include <istream>
#include <string>

class Mesh;
class Model;
struct Material;

// A new model, or null after logging why.
Model* loadModel(const std::string& fileName);
// The level-load pair: at a level switch the files the new level does not use
// are freed, and those both levels use are kept and read once. The level game
// calls begin after freeing the old level's models and end once the new level
// is built, both with the GL context current, since end deletes GL buffers.
// Each model holds a share of its mesh and material, so end frees a dropped file
// only when no model of it is left; a model kept across the switch (one the game
// owns, not the level) still draws, and frees the file when it is deleted.
//
// Every cached file counts as not asked for by the level now loading.
void beginModelLoads();
// Drops every cached file no loadModel asked for since beginModelLoads.
void endModelLoads();
// True while fileName's mesh is cached (the next loadModel reads no file).
bool isModelCached(const std::string& fileName);

// A new material from models/<fileName>, or null after logging why.
Material* loadMaterial(const std::string& fileName);

// The parsing steps on their own (no GL): a mesh that is not uploaded yet, or
// null with `failure` set. `material` receives the mtllib's material (owned by
// the caller), also on failure it is released and set to null.
Mesh* parseObj(std::istream& in, Material*& material, std::string& failure);
// Material defaults, then every recognised line applied in order.
Material* parseMtl(std::istream& in);
