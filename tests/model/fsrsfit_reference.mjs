// The reference optimizer on the same simulated learner: its parameters fitted to the reviews
// before a day, and the held-out log-loss (on the reviews from that day on) of those, of ours and
// of the defaults, all by the reference's own evaluation.
// Usage: node fsrsfit_reference.mjs NODE_MODULES WORDS_FILE DAY OUR_WEIGHTS
import { createRequire } from 'node:module'
import { readFileSync } from 'node:fs'

const [modules, wordsFile, dayText, ours] = process.argv.slice(2)
const require = createRequire(modules + '/')
const binding = require('@open-spaced-repetition/binding')
const cut = Number(dayText)

// Each review on a later day than the one before, with the reviews before it: one item; the
// items in the order the reviews were made (their day, then their place in the file), as the
// evaluation's recency weights take them.
const train = []
const later = []
let place = 0
for (const line of readFileSync(wordsFile, 'utf8').split('\n')) {
  const numbers = line.trim().split(/\s+/).filter(Boolean).map(Number)
  const reviews = []
  let last = 0
  for (let i = 0; i + 1 < numbers.length; i += 2) {
    const day = numbers[i]
    const grade = numbers[i + 1]
    reviews.push(new binding.FSRSBindingReview(grade, reviews.length === 0 ? 0 : day - last))
    last = day
    const order = day * 1e6 + place++
    if (reviews.length > 1 && reviews[reviews.length - 1].deltaT > 0) {
      const item = new binding.FSRSBindingItem(reviews.slice())
      ;(day < cut ? train : later).push({ order, item })
    }
  }
}
const inOrder = (items) => items.sort((a, b) => a.order - b.order).map((x) => x.item)
const trainItems = inOrder(train)
const laterItems = inOrder(later)
const reference = await binding.computeParameters(trainItems, { enableShortTerm: true })
const lossOf = (weights) => new binding.FSRSBinding(weights).evaluate(laterItems).logLoss
const defaults = new binding.FSRSBinding().evaluate(laterItems)
const result = {
  reference: lossOf(reference),
  ours: lossOf(ours.split(',').map(Number)),
  defaults: defaults.logLoss,
  defaultsRmse: defaults.rmseBins,
  train: trainItems.length,
  later: laterItems.length,
}
console.log(JSON.stringify(result))
