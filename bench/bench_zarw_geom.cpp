// AffineTransform::apply on points under each hint, beside the general form
// in the same run, in both storages (forward: a multiplication; backward: a
// solve). Each hinted form should be no slower than the general one. Every
// run checks its mapped points against the same map in double precision.

#include "kiv/zarw/geom/AffineTransform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using Xf = kiv::zarw::AffineTransform;
using kiv::zarw::Point;

constexpr int NBR_POINTS = 1024;

enum class Form { translation, scaling_translation, perpendicular, general };

Xf make_transform(Form form, Xf::Storage storage) {
  Xf t(storage);
  t.translate(3.5f, -2.25f);
  if (form == Form::translation) {
    return t;
  }
  t.scale(1.5f, -0.75f);
  if (form == Form::perpendicular) {
    t.rotate(0.25f);
  } else if (form == Form::general) {
    t.rotate(0.1f);
  }
  return t;
}

bool holds_its_hint(const Xf &t, Form form) {
  switch (form) {
  case Form::translation:
    return t.is_translation_hint();
  case Form::scaling_translation:
    return t.is_scaling_translation_hint() && !t.is_translation_hint();
  case Form::perpendicular:
    return t.is_perpendicular_hint();
  case Form::general:
    return !t.is_translation_hint() && !t.is_scaling_translation_hint() && !t.is_perpendicular_hint();
  }
  return false;
}

const std::vector<Point> &use_points() {
  static const std::vector<Point> pt_arr = [] {
    std::vector<Point> arr;
    std::mt19937 rng(46);
    std::uniform_real_distribution<float> pick(-1000.0f, 1000.0f);
    for (int i = 0; i < NBR_POINTS; ++i) {
      arr.emplace_back(pick(rng), pick(rng));
    }
    return arr;
  }();
  return pt_arr;
}

// Whether every point went through F, computed from the stored matrix in
// double precision (inverted for backward storage).
bool check_mapped(const Xf &t, Xf::Storage storage, const std::vector<Point> &src_arr,
                  const std::vector<Point> &dst_arr) {
  double a = t.get_a(), b = t.get_b(), c = t.get_c(), d = t.get_d(), tx = t.get_tx(), ty = t.get_ty();
  if (storage == Xf::Storage::backward) {
    const double det = a * d - b * c;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    const double itx = -(ia * tx + ib * ty);
    const double ity = -(ic * tx + id * ty);
    a = ia, b = ib, c = ic, d = id, tx = itx, ty = ity;
  }
  for (size_t i = 0; i < src_arr.size(); ++i) {
    const Point &p = src_arr[i];
    const double x = a * p._x + b * p._y + tx;
    const double y = c * p._x + d * p._y + ty;
    if (std::fabs(dst_arr[i]._x - x) > 1e-3 || std::fabs(dst_arr[i]._y - y) > 1e-3) {
      return false;
    }
  }
  return true;
}

void run_apply(benchmark::State &state, Form form, Xf::Storage storage) {
  Xf t = make_transform(form, storage);
  if (!holds_its_hint(t, form)) {
    state.SkipWithError("the transform lost the hint it is timed for");
    return;
  }
  const std::vector<Point> &src_arr = use_points();
  std::vector<Point> dst_arr(src_arr.size());
  benchmark::DoNotOptimize(t);
  for (auto _ : state) {
    for (size_t i = 0; i < src_arr.size(); ++i) {
      Point p = src_arr[i];
      t.apply(p, Xf::Snap::no);
      dst_arr[i] = p;
    }
    benchmark::DoNotOptimize(dst_arr.data());
    benchmark::ClobberMemory();
  }
  if (!check_mapped(t, storage, src_arr, dst_arr)) {
    state.SkipWithError("a mapped point is wrong");
  }
  state.SetItemsProcessed(state.iterations() * NBR_POINTS);
}

BENCHMARK_CAPTURE(run_apply, Forward_Translation, Form::translation, Xf::Storage::forward);
BENCHMARK_CAPTURE(run_apply, Forward_ScalingTranslation, Form::scaling_translation, Xf::Storage::forward);
BENCHMARK_CAPTURE(run_apply, Forward_Perpendicular, Form::perpendicular, Xf::Storage::forward);
BENCHMARK_CAPTURE(run_apply, Forward_General, Form::general, Xf::Storage::forward);
BENCHMARK_CAPTURE(run_apply, Backward_Translation, Form::translation, Xf::Storage::backward);
BENCHMARK_CAPTURE(run_apply, Backward_ScalingTranslation, Form::scaling_translation, Xf::Storage::backward);
BENCHMARK_CAPTURE(run_apply, Backward_Perpendicular, Form::perpendicular, Xf::Storage::backward);
BENCHMARK_CAPTURE(run_apply, Backward_General, Form::general, Xf::Storage::backward);

} // namespace
