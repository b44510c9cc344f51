#pragma once
// The shared value array of the data records.
//
// Records do not own their value arrays: they hold a data_smartPtr node that
// every copy of the record shares, so records pass by value between readers,
// layers, analyses and drawing without copying values. The array comes from
// malloc and is freed with free by whoever lets go of the last reference.
// Counts are plain integers: records live on the GUI thread only.
#include <cstdint>

#include "data/owned_array.h"

template <typename T>
struct data_smartPtr {
  T* array;
  int64_t useCount;

  // A new node holding `values` (malloc'd, may be null) with a count of 1.
  static data_smartPtr* create(T* values = nullptr) { return new data_smartPtr{values, 1}; }

  // Adds one reference; returns the node.
  static data_smartPtr* retain(data_smartPtr* node) {
    ++node->useCount;
    return node;
  }

  // Drops one reference; frees the array and the node with the last one.
  static void release(data_smartPtr* node) {
    if (!node) return;
    if (node->useCount <= 1) {
      free_array(node->array);
      delete node;
    } else {
      --node->useCount;
    }
  }
};

// Replaces the node in *slot by a new one holding `values`.
template <typename T>
inline void data_smartPtr_adopt(data_smartPtr<T>*& slot, T* values) {
  data_smartPtr<T>::release(slot);
  slot = data_smartPtr<T>::create(values);
}

// Makes *slot share `source`, taking the new reference before dropping the
// old one (so sharing one node already keeps the values alive).
template <typename T>
inline void data_smartPtr_share(data_smartPtr<T>*& slot, data_smartPtr<T>* source) {
  data_smartPtr<T>::retain(source);
  data_smartPtr<T>::release(slot);
  slot = source;
}
