#pragma once
// Conditions on the state dump, for the script's `wait_until` and `expect` steps and for the
// scenario tests: `PATH OP VALUE`, several joined with `and`.
//
//   money >= 2000
//   player.carrying != null
//   player.carrying.room == 0
//   inventory.items# == 1                 '#' after a path: the size of that array or object
//   base.slots.0.brainrot.id == 7         a number in a path indexes an array
//   player.alive == false and player.inHand == null
//
// OP is one of == != < <= > >=; VALUE is a JSON literal (number, true, false, null, "text").
// Numbers compare as numbers (2 == 2.0); ordering needs two numbers. A path that leads nowhere
// reads as null, so `x == null` holds for a missing x and `x > 1` fails for it.
#include <string>
#include <vector>

#include "Engine/Storage/Json.h"

namespace Condition {

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

struct Term {
  std::vector<std::string> path;  // segments; empty = the whole dump
  bool count = false;             // '#' suffix: size of the array or object
  Op op = Op::Eq;
  Engine::Json::Value value;
};

struct Expr {
  std::vector<Term> terms;  // all must hold
  std::string text;         // as written, for messages
};

/// Parses `text`. False with a one-line reason in `error`.
bool Parse(const std::string& text, Expr& out, std::string& error);

/// The value a term's path (and count) reads from `dump`; null when the path leads nowhere.
Engine::Json::Value Read(const Term& term, const Engine::Json::Value& dump);

/// True when every term holds on `dump`. When false, `why` names the first term that failed and
/// the value it read ("money >= 2000: money is 1500").
bool Holds(const Expr& expr, const Engine::Json::Value& dump, std::string* why = nullptr);

}  // namespace Condition
